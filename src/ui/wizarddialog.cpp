// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/wizarddialog.h"

#include "ui/appicon.h"
#include "ui/linklabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The lavender window colour that fills the dialog behind the pages.
const QColor Background(236, 214, 239);

// Every text in the wizard is bold; only headings add the underline.
QFont textFont(qreal points, bool underline = false)
{
    QFont font;
    font.setPointSizeF(points);
    font.setBold(true);
    font.setUnderline(underline);
    return font;
}

// Plain text, so the content is never parsed as markup. Word wrap lets long sentences fit the
// fixed-width dialog. The default size is 9 points.
QLabel *text(const QString &content, qreal points = 9)
{
    auto *label = new QLabel(content);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(textFont(points));
    return label;
}

QLabel *heading(const QString &content)
{
    auto *label = new QLabel(content);
    label->setTextFormat(Qt::PlainText);
    // Headings are 11.25-point, bold and underlined, and do not wrap.
    label->setFont(textFont(11.25, true));
    return label;
}

QLabel *picture(const QIcon &icon, int size)
{
    auto *label = new QLabel;
    label->setFixedSize(size, size);
    label->setAlignment(Qt::AlignCenter);
    // A null icon gives a null pixmap. The label then shows nothing but keeps its fixed size,
    // which leaves a blank square.
    label->setPixmap(icon.pixmap(size, size));
    return label;
}

// A text behind a small picture.
QLayout *pictured(const QIcon &icon, QLabel *label, int size = 32)
{
    auto *row = new QHBoxLayout;
    // The picture is aligned to the top, so it stays beside the first line of wrapped text.
    // Stretch 1 gives the text all the remaining width.
    row->addWidget(picture(icon, size), 0, Qt::AlignTop);
    row->addWidget(label, 1);
    return row;
}

QWidget *pageWidget(const char *name)
{
    auto *page = new QWidget;
    // Names such as "fraWizard0" let other code find a page with findChild.
    page->setObjectName(QLatin1String(name));
    return page;
}

// A small tree of sample notes in a white framed box, as the main window shows its notes.
QTreeWidget *sampleTree()
{
    auto *tree = new QTreeWidget;
    tree->setObjectName(QStringLiteral("picTree"));
    tree->setHeaderHidden(true);
    // The tree is for display only: it takes no focus, shows no selection and receives no mouse
    // input.
    tree->setFocusPolicy(Qt::NoFocus);
    tree->setSelectionMode(QAbstractItemView::NoSelection);
    // Mouse events pass through to the page beneath, so the sample notes cannot be clicked,
    // expanded or dragged.
    tree->setAttribute(Qt::WA_TransparentForMouseEvents);
    tree->setFixedSize(150, 150);
    tree->setIconSize(QSize(16, 16));
    const auto note = [](QTreeWidgetItem *item, const char *name, int icon) {
        item->setText(0, QString::fromUtf8(name));
        // The icon number is padded to two digits: 4 gives ":/icons/notes/04.png".
        item->setIcon(0, QIcon(QStringLiteral(":/icons/notes/%1.png").arg(icon, 2, 10, QLatin1Char('0'))));
    };
    auto *notes = new QTreeWidgetItem(tree);
    note(notes, "Notes", 4);
    note(new QTreeWidgetItem(notes), "Ideas", 24);
    note(new QTreeWidgetItem(notes), "Shopping", 11);
    auto *work = new QTreeWidgetItem(tree);
    note(work, "Work", 18);
    note(new QTreeWidgetItem(work), "Meetings", 8);
    note(new QTreeWidgetItem(work), "To do", 10);
    note(new QTreeWidgetItem(tree), "Recipes", 2);
    // Called after all items exist, so both parent notes show their children.
    tree->expandAll();
    return tree;
}

} // namespace

WizardDialog::WizardDialog(const SupportLinks &links, UrlOpener openUrl, ToolbarPicture toolbarPicture,
                           QWidget *parent)
    : QDialog(parent), m_links(links), m_openUrl(std::move(openUrl))
{
    setObjectName(QStringLiteral("frmWizard"));
    // Temporary: showCurrentPage, at the end of the constructor, replaces it with the page count
    // caption.
    setWindowTitle(QStringLiteral("Quillmark"));
    // Only a title bar and a close box: no minimize, maximize or context help buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QPalette lavender = palette();
    lavender.setColor(QPalette::Window, Background);
    setPalette(lavender);
    // Fills the dialog's area with the lavender Window colour set just above.
    setAutoFillBackground(true);
    // With no toolbarPicture callback, every tag yields a null icon, so each pictured row shows an
    // empty picture slot beside its text.
    const auto tool = [&toolbarPicture](const char *tag) {
        return toolbarPicture ? toolbarPicture(QString::fromLatin1(tag)) : QIcon();
    };

    // A white band with two pictures above the pages.
    auto *band = new QWidget(this);
    band->setAutoFillBackground(true);
    QPalette white = band->palette();
    white.setColor(QPalette::Window, Qt::white);
    // The band uses its own palette, so it stays white while the dialog around it is lavender.
    band->setPalette(white);
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(14, 8, 14, 8);
    // The row holds a 48-pixel program picture on the left, then the title stretching across, then
    // a 32-pixel help picture on the right.
    bandLayout->addWidget(picture(AppIcon::icon(), 48));
    auto *title = new QLabel(QStringLiteral("Quick Overview"), band);
    title->setFont(textFont(14));
    bandLayout->addWidget(title, 1);
    bandLayout->addWidget(picture(QIcon(QStringLiteral(":/icons/tango/help-browser.png")), 32));

    m_pages = new QStackedWidget(this);

    // Page 1: welcome.
    QWidget *welcome = pageWidget("fraWizard0");
    auto *welcomeLayout = new QVBoxLayout(welcome);
    welcomeLayout->addWidget(text(QStringLiteral("Thank you for installing Quillmark!"), 11.25));
    welcomeLayout->addSpacing(12);
    welcomeLayout->addWidget(text(QStringLiteral("This wizard will guide you through the program basis."), 11.25));
    welcomeLayout->addSpacing(12);
    welcomeLayout->addWidget(
        text(QStringLiteral("Press Next button to continue or Close button to exit this wizard."), 11.25));
    welcomeLayout->addStretch();

    // Page 2: the notes tree.
    QWidget *treePage = pageWidget("fraWizard1");
    auto *treeTexts = new QVBoxLayout;
    treeTexts->addWidget(text(QStringLiteral("The notes tree is located at the left side of program window.")));
    treeTexts->addWidget(text(QStringLiteral("Every note has it's icon and name.")));
    treeTexts->addWidget(text(QStringLiteral("To display a note, just click it's name.")));
    treeTexts->addLayout(
        pictured(tool("ROOTLISTPLUS"), text(QStringLiteral("To add a root note, use the first tree toolbar icon.")), 16));
    treeTexts->addLayout(pictured(tool("CHILDLISTPLUS"),
                                  text(QStringLiteral("To add a child note, use the second tree toolbar icon.")), 16));
    treeTexts->addStretch();
    auto *treeRow = new QHBoxLayout;
    treeRow->addLayout(treeTexts, 1);
    // The sample tree sits to the right of the texts, aligned with their top.
    treeRow->addWidget(sampleTree(), 0, Qt::AlignTop);
    auto *treeLayout = new QVBoxLayout(treePage);
    treeLayout->addWidget(heading(QStringLiteral("Notes Tree")));
    treeLayout->addLayout(treeRow);
    treeLayout->addWidget(text(QStringLiteral("You can also drag & drop these notes. Move mouse over note, click and "
                                              "hold left button and drop it on another note in the tree.")));
    treeLayout->addStretch();

    // Page 3: writing, export and print.
    QWidget *writePage = pageWidget("fraWizard2");
    auto *writeLayout = new QVBoxLayout(writePage);
    writeLayout->addWidget(heading(QStringLiteral("Write & Edit Notes")));
    writeLayout->addWidget(text(QStringLiteral(
        "Display the note that you want to edit, then use the text area at the right side of the program window. It "
        "is as simple as other text editors. You can also use the text format toolbar above the text area.")));
    writeLayout->addSpacing(6);
    writeLayout->addWidget(heading(QStringLiteral("Import & Export Notes")));
    writeLayout->addLayout(pictured(tool("SAVETHISDOCAS"),
                                    text(QStringLiteral("You can export the current note using the \"Save This Note To "
                                                        "File\" icon to RTF, TXt or HTML file."))));
    writeLayout->addLayout(pictured(tool("OPENTHISNOTEFROMFILE"),
                                    text(QStringLiteral("You can also import text to current note using the \"Load "
                                                        "This Note From File\" button, either RTF or TXT format."))));
    writeLayout->addSpacing(6);
    writeLayout->addWidget(heading(QStringLiteral("Print & Export Whole Notes Tree or Certain Notes")));
    writeLayout->addLayout(
        pictured(tool("PRINT"), text(QStringLiteral("Use the \"Print & Export\" function to do so."))));
    writeLayout->addStretch();

    // Page 4: settings, help and contact.
    QWidget *morePage = pageWidget("fraWizard3");
    auto *moreLayout = new QVBoxLayout(morePage);
    moreLayout->addWidget(heading(QStringLiteral("Settings")));
    moreLayout->addLayout(pictured(
        tool("SETTINGS"),
        text(QStringLiteral("Quillmark can be customized to suit your needs, just use the Settings icon."))));
    moreLayout->addSpacing(6);
    moreLayout->addWidget(heading(QStringLiteral("More Help, Contact")));
    moreLayout->addLayout(pictured(tool("HELP"), text(QStringLiteral("More help in English can be found in the "
                                                                     "extensive Help File. Press F1 key or the question "
                                                                     "mark icon in toolbar to display it."))));
    moreLayout->addSpacing(6);
    // Without an email, the block is skipped: m_email stays null and emailLink() returns null.
    if (m_links.hasEmail()) {
        auto *ask = text(QStringLiteral("If you have any questions, please contact us at the following email address:"),
                         9.75);
        ask->setFont(textFont(9.75));
        moreLayout->addWidget(ask);
        // The label's href is the mail URL's text, but the click handler ignores the href it
        // receives and passes the QUrl from m_links.
        m_email = makeLinkLabel(QStringLiteral("lblEmail"), m_links.mailUrl().toString(), m_links.email);
        m_email->setFont(textFont(9.75));
        connect(m_email, &QLabel::linkActivated, this, [this] {
            // With no opener, a click on the address does nothing.
            if (m_openUrl)
                m_openUrl(m_links.mailUrl());
        });
        moreLayout->addWidget(m_email);
        moreLayout->addSpacing(6);
    }
    moreLayout->addWidget(text(QStringLiteral("Have a great day and thanks for installing Quillmark!"), 9.75));
    moreLayout->addStretch();

    // Every page starts disabled. From here on, only the page on show is enabled: next and
    // previous disable the old page before showCurrentPage enables the new one.
    for (QWidget *page : {welcome, treePage, writePage, morePage}) {
        page->setEnabled(false);
        m_pages->addWidget(page);
    }

    m_close = new QPushButton(QStringLiteral("C&lose"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    m_previous = new QPushButton(QStringLiteral("&Previous"), this);
    m_previous->setObjectName(QStringLiteral("cmdPrevious"));
    m_next = new QPushButton(QStringLiteral("&Next"), this);
    m_next->setObjectName(QStringLiteral("cmdNext"));
    // Enter advances to the next page. With autoDefault off, Close and Previous do not take over
    // Enter when they have the focus.
    m_next->setDefault(true);
    m_close->setAutoDefault(false);
    m_previous->setAutoDefault(false);
    // Close rejects the dialog; Escape and the close box also end it through QDialog's reject.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_previous, &QPushButton::clicked, this, &WizardDialog::previous);
    connect(m_next, &QPushButton::clicked, this, &WizardDialog::next);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    buttons->addWidget(m_close);
    buttons->addStretch();
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);

    const auto line = [this] {
        auto *l = new QFrame(this);
        l->setFrameShape(QFrame::HLine);
        l->setFrameShadow(QFrame::Sunken);
        return l;
    };
    auto *layout = new QVBoxLayout(this);
    // No side margins, so the band and both lines run from edge to edge. The 10 pixels at the
    // bottom go below the buttons.
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(band);
    layout->addWidget(line());
    auto *pages = new QVBoxLayout;
    pages->setContentsMargins(12, 4, 12, 4);
    pages->addWidget(m_pages);
    // Stretch 1 gives the page area all the spare height between the two lines.
    layout->addLayout(pages, 1);
    layout->addWidget(line());
    layout->addLayout(buttons);
    // The size is fixed at 520 x 440, so every page's wrapped text has to fit in this area.
    setFixedSize(520, 440);

    // m_page starts at 0, so the dialog opens on the welcome page with Previous disabled.
    showCurrentPage();
}

void WizardDialog::next()
{
    // On the last page, next() does nothing; showCurrentPage has also disabled the Next button
    // there.
    if (m_page >= PageCount - 1)
        return;
    // The page being left is disabled before the index changes, so only one page is ever enabled.
    m_pages->widget(m_page)->setEnabled(false);
    ++m_page;
    showCurrentPage();
}

void WizardDialog::previous()
{
    // On the first page, previous() does nothing, matching the disabled Previous button.
    if (m_page <= 0)
        return;
    m_pages->widget(m_page)->setEnabled(false);
    --m_page;
    showCurrentPage();
}

void WizardDialog::showCurrentPage()
{
    QWidget *page = m_pages->widget(m_page);
    page->setEnabled(true);
    m_pages->setCurrentWidget(page);
    // Next is disabled on page index 3 and Previous on index 0.
    m_next->setEnabled(m_page < PageCount - 1);
    m_previous->setEnabled(m_page > 0);
    // On page 0, where Previous is disabled, the focus moves to Next. This also happens at
    // construction.
    if (m_page == 0)
        m_next->setFocus(Qt::OtherFocusReason);
    // Example: page index 2 gives "Quick Overview Wizard (3/4)".
    setWindowTitle(QStringLiteral("Quick Overview Wizard (%1/%2)").arg(m_page + 1).arg(PageCount));
}
