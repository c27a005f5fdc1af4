// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/commandid.h"
#include "editor/formatstate.h"

#include <QWidget>

#include <optional>
#include <vector>

class CommandRegistry;
class QAction;
class QComboBox;
class QToolButton;

// The formatting toolbar above the text area ("ToolbarRTF") with the font-name box ("cmbFont")
// and the font-size box ("cmbSize") beside it.
//
// The toolbar's buttons trigger the commands' own actions, so a button, its menu item and its
// shortcut are one command: the toggles (Bold, Italic, Underline, Strike-through) and the
// alignment group are checkable actions whose checked state is the button's pressed state and
// the menu item's tick. Bullet is a toggle on the toolbar only (its menu item has no tick),
// so its button keeps a pressed state of its own (setBulletPressed).
//
// The boxes accept typed text. The font box lists every installed font family, sorted; the
// size box the sizes of sizeItems(). Choosing an entry from a box's list, or releasing a key
// that changed the box's text, reports the text (fontNameChosen, fontSizeChosen); a font box
// emptied by typing reports nothing. Choosing an entry, or Enter, finishes the choice.
class FormatBar : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Toggle, Group, Plain };
    struct Button
    {
        const char *key; // "BOLD", also the button's object name
        const char *tooltip;
        CommandId command;
        Kind kind;
        bool separatorAfter;
    };
    // The fifteen buttons, left to right.
    static const std::vector<Button> &buttons();
    static QStringList sizeItems();
    // The size the size box's text gives: the number the text begins with when it is greater
    // than 0, otherwise 8 points; never more than MaxFontSize.
    static double sizeFromText(const QString &text);
    static constexpr double MaxFontSize = 1638;

    // Takes the commands' actions from `commands` (which must outlive the bar) and sets their
    // tooltips.
    explicit FormatBar(CommandRegistry &commands, QWidget *parent = nullptr);

    // The row of buttons ("ToolbarRTF"): the buttons, named by their keys, and the separators
    // ("separator") are its children, left to right.
    QWidget *toolBar() const { return m_toolBar; }
    // The button of a key ("BOLD"), or null.
    QToolButton *button(const QString &key) const;
    QComboBox *fontBox() const { return m_fontBox; }
    QComboBox *sizeBox() const { return m_sizeBox; }

    // Shows the selection's format: the Bullet button pressed when every paragraph of it is
    // bulleted, the font boxes with its font name and size (empty when mixed).
    void showFormat(const FormatState::CharState &chars, const FormatState::ParagraphState &paragraphs);

    void setBulletPressed(bool pressed);
    // The selection's font name and size; nullopt (a mixed selection) empties the box.
    void showFontName(const std::optional<QString> &name);
    void showFontSize(const std::optional<double> &points);

signals:
    // `finished`: an entry of the list was chosen or Enter pressed, not just a key released.
    void fontNameChosen(const QString &name, bool finished);
    void fontSizeChosen(double points, bool finished);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_toolBar = nullptr;
    QAction *m_bullet = nullptr; // the toolbar's own Bullet toggle
    QComboBox *m_fontBox = nullptr;
    QComboBox *m_sizeBox = nullptr;
    // The texts last shown or reported, to tell a key that changed the text from one that did not.
    QString m_shownFont;
    QString m_shownSize;
};
