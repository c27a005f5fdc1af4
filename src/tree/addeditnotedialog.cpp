// SPDX-License-Identifier: GPL-3.0-or-later
#include "tree/addeditnotedialog.h"

#include "common/fileutil.h"
#include "desktop/iconset.h"
#include "tree/icongrid.h"
#include "ui/dialogheader.h"
#include "ui/dialogprompts.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// Limits typing to 30 characters without cutting a longer name that was set by the program
// (a long default text is shown whole; it can still be shortened).
class TypedLengthValidator : public QValidator
{
public:
    // The validator is a child of the edit, so it is deleted with it. m_previous follows every
    // text change, including text set by setNameText while the validator is detached, so after a
    // 35-character default name it holds 35.
    TypedLengthValidator(QLineEdit *edit, int limit) : QValidator(edit), m_limit(limit)
    {
        // The line edit validates its new text before it reports the change, so the length
        // seen here last is the length before the edit.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_previous = text.size(); });
    }
    // Only a change that makes the text both longer than the limit and longer than before is
    // refused. With limit 30 and a 35-character name shown, typing one more character (36 > 30 and
    // 36 > 35) is Invalid, while deleting one (34 < 35) is Acceptable.
    State validate(QString &input, int &) const override
    {
        if (input.size() > m_limit && input.size() > m_previous)
            return Invalid;
        return Acceptable;
    }

private:
    int m_limit;
    // Length of the text after the last reported change; 0 until the first one, so an empty edit
    // accepts up to 30 typed characters.
    qsizetype m_previous = 0;
};

} // namespace

AddEditNoteDialog::AddEditNoteDialog(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // The dialog keeps its own prompts so that warnings always have a target; setPrompts only
    // redirects m_prompts and leaves this object alive.
    m_ownPrompts = std::make_unique<DialogPrompts>(this);
    m_prompts = m_ownPrompts.get();

    auto *header = new DialogHeader(this);
    m_picture = header->picture();
    m_title = header->title();
    m_shadow = header->shadow();
    m_title->setObjectName(QStringLiteral("lblAction"));
    m_shadow->setObjectName(QStringLiteral("lblActionShaddow"));

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txtName"));
    m_name->setFont(DialogHeader::titleFont(11.25));
    // The limit is checked on typing and pasting only; setNameText lifts it so that programmatic
    // names are never cut.
    m_name->setValidator(new TypedLengthValidator(m_name, MaxTypedName));
    // The dialog filters the edit's events to select its whole text whenever it gains focus (see
    // eventFilter).
    m_name->installEventFilter(this);
    auto *nameLabel = new QLabel(QStringLiteral("&Name:"), this);
    // The buddy lets the label's Alt+N shortcut move focus to the edit.
    nameLabel->setBuddy(m_name);

    m_grid = new IconGrid(this);
    auto *iconLabel = new QLabel(QStringLiteral("Icon:"), this);

    m_fromFile = new QCheckBox(QStringLiteral("&Create note from file"), this);
    m_fromFile->setObjectName(QStringLiteral("chkCreateFromFile"));
    m_browse = new QPushButton(QStringLiteral("&Browse.."), this);
    m_browse->setObjectName(QStringLiteral("cmdBrowse"));
    m_browse->setEnabled(false);
    // Browse and Cancel are kept from becoming the default button, so Enter in the dialog always
    // means OK.
    m_browse->setAutoDefault(false);
    // Browse is usable only while the box is ticked; unticking it keeps any file already chosen in
    // m_noteFile.
    connect(m_fromFile, &QCheckBox::toggled, m_browse, &QWidget::setEnabled);
    connect(m_browse, &QPushButton::clicked, this, &AddEditNoteDialog::browse);

    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &AddEditNoteDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &AddEditNoteDialog::reject);

    auto *form = new QGridLayout;
    form->addWidget(nameLabel, 0, 0);
    form->addWidget(m_name, 0, 1);
    form->addWidget(iconLabel, 1, 0, Qt::AlignTop);
    form->addWidget(m_grid, 1, 1, Qt::AlignLeft);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fromFile);
    fileRow->addWidget(m_browse);
    fileRow->addStretch();
    form->addLayout(fileRow, 2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    // The outer layout has no side or top margin so the header spans the whole width; the body
    // supplies its own margins below.
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 0);
    body->addLayout(form);
    body->addLayout(buttons);
    layout->addLayout(body);

    // A fresh dialog already looks like the Add form, before setupAdd or setupEdit is called.
    setTitle(QStringLiteral("Add Note"), QStringLiteral(":/icons/tango/document-new.png"));
    // A fixed size constraint makes the dialog exactly as large as its contents and not resizable.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AddEditNoteDialog::setTitle(const QString &title, const QString &picture)
{
    m_title->setText(title);
    m_shadow->setText(title);
    setWindowTitle(title);
    // The pixmap is taken at the widget's device pixel ratio so the 32 x 32 picture stays sharp on
    // high-density screens.
    m_picture->setPixmap(IconSet::fromResource(picture).pixmap(QSize(32, 32), devicePixelRatioF()));
}

void AddEditNoteDialog::setupAdd(bool root, const QString &defaultName, int iconIndex)
{
    m_mode = root ? Mode::AddRoot : Mode::AddChild;
    setTitle(QStringLiteral("Add Note"), QStringLiteral(":/icons/tango/document-new.png"));
    setNameText(defaultName);
    // An out-of-range index selects the first icon (the grid's own clamp).
    m_grid->setSelectedIcon(iconIndex);
}

void AddEditNoteDialog::setupEdit(const QString &name, int iconIndex)
{
    m_mode = Mode::Edit;
    setTitle(QStringLiteral("Edit Note"), QStringLiteral(":/icons/tango/accessories-text-editor.png"));
    setNameText(name);
    m_grid->setSelectedIcon(iconIndex);
}

void AddEditNoteDialog::setNameText(const QString &text)
{
    // Set without the typing limit, so a longer text counts as valid input and stays whole.
    const QValidator *limit = m_name->validator();
    // Detaching does not delete the validator (the edit is its parent), so the same object is put
    // back. textChanged still fires, so its m_previous becomes the new length.
    m_name->setValidator(nullptr);
    m_name->setText(text);
    m_name->setValidator(limit);
}

QString AddEditNoteDialog::name() const
{
    return m_name->text();
}

int AddEditNoteDialog::selectedIcon() const
{
    return m_grid->selectedIcon();
}

bool AddEditNoteDialog::createFromFile() const
{
    return m_fromFile->isChecked();
}

// Any caption other than 1, 2 or 3 falls to the text. Caption 0 with text "  " gives "New Note";
// caption 0 with text " Ideas" gives " Ideas", because a non-blank text is returned untrimmed.
QString AddEditNoteDialog::defaultNoteName(int caption, const QString &text, const QDateTime &now)
{
    // A default-constructed QLocale follows the application's default locale, so the short formats
    // change with it.
    const QLocale locale;
    const QString time = locale.toString(now.time(), QLocale::ShortFormat);
    const QString date = locale.toString(now.date(), QLocale::ShortFormat);
    switch (caption) {
    case 1:
        return time;
    case 2:
        return date;
    case 3:
        return time + QLatin1Char(' ') + date;
    default:
        return text.trimmed().isEmpty() ? QStringLiteral("New Note") : text;
    }
}

void AddEditNoteDialog::browse()
{
    // Without a chooser the button does nothing and m_noteFile keeps its value.
    if (!m_chooser)
        return;
    const QString chosen = m_chooser();
    // Both a cancel and any other failure leave NoFile, which makes accept refuse the file.
    m_noteFile = chosen.isEmpty() ? NoFile : chosen;
}

void AddEditNoteDialog::accept()
{
    if (m_name->text().trimmed().isEmpty()) {
        m_prompts->warn(QStringLiteral("Please specify the note name."));
        return;
    }
    // Cleared on every OK so that content loaded by an earlier, refused OK is never reported when
    // the box is now unticked or the load fails.
    m_rtf.reset();
    if (m_fromFile->isChecked()) {
        // Only a file that still exists is accepted, so a file removed after Browse is caught
        // here.
        if (m_noteFile == NoFile || !FileUtil::fileExists(m_noteFile)) {
            m_prompts->warn(QStringLiteral("Please specify the file from which the note should be created!"));
            return;
        }
        // With no loader set, a ticked box passes with m_rtf left empty.
        if (m_loader) {
            Result<QByteArray> rtf = m_loader(m_noteFile);
            if (!rtf) {
                // The dialog stays open after a failed load whether or not a handler is set;
                // without one the failure is silent.
                if (m_onError)
                    m_onError(rtf.error());
                return;
            }
            m_rtf = rtf.value();
        }
    }
    QDialog::accept();
}

bool AddEditNoteDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The select-all is posted to the event loop instead of being done here, so it runs after the
    // focus change and the mouse press that caused it have been handled; a click would otherwise
    // place the cursor and drop the selection.
    if (watched == m_name && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_name, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void AddEditNoteDialog::showEvent(QShowEvent *event)
{
    // On every show the name is focused and wholly selected, so typing replaces the default name.
    QDialog::showEvent(event);
    m_name->setFocus();
    m_name->selectAll();
}
