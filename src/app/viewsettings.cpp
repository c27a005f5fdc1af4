// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/viewsettings.h"

#include "editor/richtextbox.h"
#include "settings/colorvalue.h"
#include "tree/notetreeview.h"

#include <QApplication>

using Key = Settings::Key;

ViewSettings::ViewSettings(Settings &settings, NoteTreeView &tree, RichTextBox &textArea, QObject *parent)
    : QObject(parent), m_settings(settings), m_tree(tree), m_textArea(textArea)
{
    // Each written key comes through apply(); keys this object does not follow fall through to its
    // default case and do nothing.
    connect(&m_settings, &Settings::changed, this, &ViewSettings::apply);
}

void ViewSettings::applyAll()
{
    // Only the stored value 1 turns auto-collapse off; any other integer turns it on.
    m_tree.setAutoCollapse(m_settings.integer(Key::AutoCollapse) != 1);
    // At start-up, with no custom colour, the text area keeps whatever background it already has.
    applyBackground(true);
    applyTreeFont();
}

void ViewSettings::apply(Settings::Key key)
{
    switch (key) {
    case Key::AutoCollapse:
        m_tree.setAutoCollapse(m_settings.integer(Key::AutoCollapse) != 1);
        break;
    case Key::UseCustomTextColors:
    case Key::TextAreaBackColor:
        applyBackground(false);
        break;
    case Key::TreeFontSize:
    case Key::TreeFontName:
        applyTreeFont();
        break;
    default:
        break;
    }
}

void ViewSettings::applyTreeFont()
{
    // A size outside 1 to 16 points and an empty family leave the tree's font as it is.
    QFont font = m_tree.font();
    const double size = m_settings.number(Key::TreeFontSize);
    // Example: 0 or 20 keeps the current size; 9.5 is applied.
    if (size > 0 && size <= 16)
        font.setPointSizeF(size);
    const QString family = m_settings.text(Key::TreeFontName);
    if (!family.isEmpty())
        font.setFamily(family);
    m_tree.setFont(font);
}

void ViewSettings::applyBackground(bool atStart)
{
    const QPalette &system = QApplication::palette();
    // This stays empty when custom colours are off or no colour is stored. After start-up, both
    // cases restore the system background.
    std::optional<int> colour;
    if (m_settings.isOn(Key::UseCustomTextColors))
        colour = m_settings.colour(Key::TextAreaBackColor);
    if (colour)
        m_textArea.setBackColor(ColorValue::resolved(*colour, system));
    else if (!atStart)
        // Custom colours switched off (or back to "default"): the system's background again.
        m_textArea.setBackColor(ColorValue::resolved(ColorValue::system(ColorValue::WindowBackground), system));
}

NoteDefaults ViewSettings::noteDefaults() const
{
    NoteDefaults defaults;
    defaults.fontName = m_settings.text(Key::FontName);
    defaults.fontSize = m_settings.number(Key::FontSize);
    // The text colour is set only with custom colours on; otherwise NoteDefaults keeps its own
    // value.
    if (m_settings.isOn(Key::UseCustomTextColors)) {
        if (const std::optional<int> colour = m_settings.colour(Key::TextAreaForeColor))
            defaults.textColor = ColorValue::resolved(*colour, QApplication::palette());
    }
    return defaults;
}
