// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/formatbar.h"

#include "common/commandregistry.h"
#include "settings/settingsstore.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QFrame>
#include <QToolButton>

namespace {

constexpr int ToolBarHeight = 22; // pixels
constexpr int ButtonWidth = 23;
constexpr int SeparatorWidth = 7;
constexpr int FontBoxWidth = 122;
constexpr int SizeBoxWidth = 51;

} // namespace

const std::vector<FormatBar::Button> &FormatBar::buttons()
{
    using C = CommandId;
    static const std::vector<Button> table = {
        {"BOLD", "Bold", C::Bold, Kind::Toggle, false},
        {"ITALIC", "Italic", C::Italic, Kind::Toggle, false},
        {"UNDERLINE", "Underline", C::Underline, Kind::Toggle, false},
        {"STRIKETHROUGH", "Strike-through", C::StrikeThrough, Kind::Toggle, false},
        {"BULLET", "Bullet", C::Bullet, Kind::Toggle, true},
        {"FONTCOLOR", "Change Font Color", C::Color, Kind::Plain, false},
        {"FONT", "Select Font", C::Font, Kind::Plain, true},
        {"LEFTALIGN", "Left Alignment", C::LeftAlign, Kind::Group, false},
        {"CENTERALIGN", "Center Alignment", C::CenterAlign, Kind::Group, false},
        {"RIGHTALIGN", "Right Alignment", C::RightAlign, Kind::Group, true},
        {"INDENTLEFT", "Indent Left", C::IndentLeft, Kind::Plain, false},
        {"INDENTRIGHT", "Indent Right", C::IndentRight, Kind::Plain, true},
        {"CUT", "Cut", C::Cut, Kind::Plain, false},
        {"COPY", "Copy", C::Copy, Kind::Plain, false},
        {"PASTE", "Paste", C::Paste, Kind::Plain, true},
    };
    return table;
}

QStringList FormatBar::sizeItems()
{
    return {QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("11"),
            QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"),
            QStringLiteral("24"), QStringLiteral("32"), QStringLiteral("64")};
}

double FormatBar::sizeFromText(const QString &text)
{
    const double points = SettingsStore::toNumber(text);
    if (!(points > 0))
        return 8;
    return qMin(points, MaxFontSize);
}

FormatBar::FormatBar(CommandRegistry &commands, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormatBar"));
    // The toolbar: flat buttons in a row with thin separators, as narrow as the window's
    // minimum width needs it (a QToolBar would fold the last buttons away there).
    m_toolBar = new QWidget(this);
    m_toolBar->setObjectName(QStringLiteral("ToolbarRTF"));
    auto *buttonRow = new QHBoxLayout(m_toolBar);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(0);
    for (const Button &b : buttons()) {
        QAction *command = commands.action(b.command);
        command->setToolTip(QString::fromUtf8(b.tooltip));
        QAction *shown = command;
        if (b.command == CommandId::Bullet) {
            // The button toggles; the command (and its menu item) does not.
            m_bullet = new QAction(command->icon(), QString::fromUtf8(b.tooltip), this);
            m_bullet->setCheckable(true);
            m_bullet->setToolTip(QString::fromUtf8(b.tooltip));
            connect(m_bullet, &QAction::triggered, command, &QAction::trigger);
            connect(command, &QAction::changed, m_bullet, [this, command] { m_bullet->setEnabled(command->isEnabled()); });
            shown = m_bullet;
        }
        auto *button = new QToolButton(m_toolBar);
        button->setObjectName(QString::fromLatin1(b.key));
        button->setDefaultAction(shown);
        button->setAutoRaise(true);
        button->setIconSize(QSize(16, 16));
        button->setFixedSize(ButtonWidth, ToolBarHeight);
        // Toolbar buttons stay out of the keyboard focus.
        button->setFocusPolicy(Qt::NoFocus);
        buttonRow->addWidget(button);
        if (b.separatorAfter) {
            auto *line = new QFrame(m_toolBar);
            line->setObjectName(QStringLiteral("separator"));
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Sunken);
            line->setFixedSize(SeparatorWidth, ToolBarHeight - 4);
            buttonRow->addWidget(line, 0, Qt::AlignVCenter);
        }
    }
    m_toolBar->setFixedSize(buttonRow->sizeHint());

    m_fontBox = new QComboBox(this);
    m_fontBox->setObjectName(QStringLiteral("cmbFont"));
    m_fontBox->setEditable(true);
    m_fontBox->setInsertPolicy(QComboBox::NoInsert);
    // A family that several foundries provide is listed once, without the foundry ("C059",
    // not "C059 [urw]"): the name goes into the note, where other programs look it up.
    QStringList families;
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    for (QString family : QFontDatabase::families())
        families << family.remove(foundry);
    families.sort(Qt::CaseInsensitive);
    families.removeDuplicates();
    m_fontBox->addItems(families);
    m_shownFont = QStringLiteral("Trebuchet MS");
    m_fontBox->setEditText(m_shownFont);
    m_fontBox->setFixedWidth(FontBoxWidth);
    m_fontBox->setToolTip(QStringLiteral("Font"));
    // The list is as wide as the longest name, though the box is narrow.
    m_fontBox->view()->setMinimumWidth(m_fontBox->view()->sizeHintForColumn(0) + 24);

    m_sizeBox = new QComboBox(this);
    m_sizeBox->setObjectName(QStringLiteral("cmbSize"));
    m_sizeBox->setEditable(true);
    m_sizeBox->setInsertPolicy(QComboBox::NoInsert);
    m_sizeBox->addItems(sizeItems());
    m_shownSize = QStringLiteral("9");
    m_sizeBox->setEditText(m_shownSize);
    m_sizeBox->setFixedWidth(SizeBoxWidth);
    m_sizeBox->setToolTip(QStringLiteral("Font Size"));

    for (QComboBox *box : {m_fontBox, m_sizeBox}) {
        box->setMaxVisibleItems(16);
        box->lineEdit()->installEventFilter(this);
    }
    connect(m_fontBox, &QComboBox::activated, this, [this](int) {
        m_shownFont = m_fontBox->currentText();
        if (!m_shownFont.trimmed().isEmpty())
            emit fontNameChosen(m_shownFont, true);
    });
    connect(m_sizeBox, &QComboBox::activated, this, [this](int) {
        m_shownSize = m_sizeBox->currentText();
        emit fontSizeChosen(sizeFromText(m_shownSize), true);
    });
    // Enter on a typed text that is no entry of the list (a size or a name the list lacks)
    // finishes it too: the box reports it and the text area takes the focus back. (Enter on
    // an entry's text activates that entry instead.)
    connect(m_fontBox->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        const QString name = m_fontBox->currentText();
        if (m_fontBox->findText(name) < 0 && !name.trimmed().isEmpty()) {
            m_shownFont = name;
            emit fontNameChosen(name, true);
        }
    });
    connect(m_sizeBox->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (m_sizeBox->findText(m_sizeBox->currentText()) < 0) {
            m_shownSize = m_sizeBox->currentText();
            emit fontSizeChosen(sizeFromText(m_shownSize), true);
        }
    });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_toolBar, 0, Qt::AlignVCenter);
    row->addWidget(m_fontBox, 0, Qt::AlignVCenter);
    row->addWidget(m_sizeBox, 0, Qt::AlignVCenter);
    row->addStretch(1);
}

QToolButton *FormatBar::button(const QString &key) const
{
    return m_toolBar->findChild<QToolButton *>(key, Qt::FindDirectChildrenOnly);
}

void FormatBar::showFormat(const FormatState::CharState &chars, const FormatState::ParagraphState &paragraphs)
{
    setBulletPressed(paragraphs.bullet.value_or(false));
    showFontName(chars.fontName);
    showFontSize(chars.fontSize);
}

void FormatBar::setBulletPressed(bool pressed)
{
    m_bullet->setChecked(pressed);
}

void FormatBar::showFontName(const std::optional<QString> &name)
{
    m_shownFont = name.value_or(QString());
    if (m_fontBox->currentText() != m_shownFont)
        m_fontBox->setEditText(m_shownFont);
}

void FormatBar::showFontSize(const std::optional<double> &points)
{
    m_shownSize = points ? QString::number(*points) : QString();
    if (m_sizeBox->currentText() != m_shownSize)
        m_sizeBox->setEditText(m_shownSize);
}

bool FormatBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyRelease || static_cast<QKeyEvent *>(event)->isAutoRepeat())
        return QWidget::eventFilter(watched, event);
    // Only a key that changed the text counts: the release of the Tab that brought the focus
    // here, or of an arrow key, must not format the selection.
    if (watched == m_fontBox->lineEdit()) {
        // A partly typed name applies too; an emptied box changes nothing.
        const QString name = m_fontBox->currentText();
        if (name != m_shownFont && !name.trimmed().isEmpty()) {
            m_shownFont = name;
            emit fontNameChosen(name, false);
        }
    } else if (watched == m_sizeBox->lineEdit()) {
        const QString size = m_sizeBox->currentText();
        if (size != m_shownSize) {
            m_shownSize = size;
            emit fontSizeChosen(sizeFromText(size), false);
        }
    }
    return QWidget::eventFilter(watched, event);
}
