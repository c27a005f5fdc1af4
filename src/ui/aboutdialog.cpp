// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/aboutdialog.h"

#include "ui/appicon.h"
#include "ui/linklabel.h"
#include "ui/titleband.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <sqlite3.h>

namespace {

// A sunken horizontal line, owned by the parent passed in.
QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

AboutDialog::AboutDialog(const SupportLinks &links, UrlOpener openUrl, QWidget *parent)
    : QDialog(parent), m_links(links), m_openUrl(std::move(openUrl))
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Quillmark"));
    // CustomizeWindowHint drops the default decorations, so only a title bar and a close button
    // are shown, without minimise, maximise or help buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *band = new TitleBand(QStringLiteral("Quillmark"), AppIcon::icon(), 20.25, QColor(192, 192, 192), this);

    // The version is the application's version as set on QCoreApplication.
    m_version = new QLabel(QStringLiteral("Version %1").arg(QCoreApplication::applicationVersion()), this);
    m_version->setObjectName(QStringLiteral("lblVersion"));
    auto *summary = new QLabel(QStringLiteral("Notes in a tree, each with its own rich text."), this);

    m_web = makeLinkLabel(QStringLiteral("lblWeb"), links.website, links.website, this);
    // The mail link points at the mailto address but shows the plain address.
    m_email = makeLinkLabel(QStringLiteral("lblEmail"), links.mailUrl().toString(), links.email, this);
    // The link text that was activated is ignored; the address comes from the stored links. If no
    // opener is set, a click does nothing.
    connect(m_web, &QLabel::linkActivated, this, [this] {
        if (m_openUrl)
            m_openUrl(m_links.websiteUrl());
    });
    connect(m_email, &QLabel::linkActivated, this, [this] {
        if (m_openUrl)
            m_openUrl(m_links.mailUrl());
    });
    auto *addresses = new QGridLayout;
    auto *webLabel = new QLabel(QStringLiteral("Web:"), this);
    auto *emailLabel = new QLabel(QStringLiteral("Email:"), this);
    addresses->addWidget(webLabel, 0, 0);
    addresses->addWidget(m_web, 0, 1);
    addresses->addWidget(emailLabel, 1, 0);
    addresses->addWidget(m_email, 1, 1);
    addresses->setColumnStretch(1, 1);
    // The grid keeps both rows, and a row is hidden when the build has no such address.
    webLabel->setVisible(links.hasWebsite());
    m_web->setVisible(links.hasWebsite());
    emailLabel->setVisible(links.hasEmail());
    m_email->setVisible(links.hasEmail());
    QFrame *addressLine = separator(this);
    // The line above the addresses is hidden when neither address exists, so no empty section is
    // framed.
    addressLine->setVisible(links.hasWebsite() || links.hasEmail());

    auto *credits = new QLabel(this);
    credits->setObjectName(QStringLiteral("lblCredits"));
    credits->setWordWrap(true);
    // Plain text, so the credits are never read as rich text.
    credits->setTextFormat(Qt::PlainText);
    QFont small = credits->font();
    // The credits use 90% of the label's normal point size.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    credits->setFont(small);
    credits->setText(QStringLiteral(
                         "Quillmark is free software: you may share and change it under the GNU General Public "
                         "License, version 3 or later.\n\n"
                         "Note, tree and menu icons: Silk icon set by Mark James, licensed under Creative Commons "
                         "Attribution 2.5 and 3.0.\n"
                         "Toolbar icons: Tango icon theme, released into the public domain.\n\n"
                         "Built with Qt %1 (GNU LGPL 3) and SQLite %2 (public domain).")
                         .arg(QString::fromLatin1(qVersion()), QString::fromLatin1(sqlite3_libversion())));

    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    // Enter presses Close.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto *body = new QVBoxLayout;
    // The outer layout has no side margins, so the title band spans the full width while the body
    // is inset.
    body->setContentsMargins(14, 10, 14, 0);
    body->addWidget(m_version);
    body->addWidget(summary);
    body->addWidget(addressLine);
    body->addLayout(addresses);
    body->addWidget(separator(this));
    body->addWidget(credits);
    body->addWidget(separator(this));
    body->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(band);
    layout->addLayout(body);
    // A minimum width keeps the word-wrapped credits from shrinking into a narrow column.
    credits->setMinimumWidth(390);
    // With a fixed size constraint, the dialog takes its size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
