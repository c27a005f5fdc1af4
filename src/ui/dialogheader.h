// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;

// The band at the top of the program's dialogs: a 32 x 32 picture and a large bold title
// (Trebuchet MS 20.25 pt) drawn over a copy of itself in the light 3-D colour, two pixels
// further right and down. 52 pixels high; the title takes the width the band gets.
class DialogHeader : public QWidget
{
    Q_OBJECT
public:
    explicit DialogHeader(QWidget *parent = nullptr);

    // The text shown as it is ("&" is no access key here).
    void setTitle(const QString &title);
    // A resource or file path of the picture.
    void setPicture(const QString &path);

    QLabel *picture() const { return m_picture; }
    QLabel *title() const { return m_title; }
    QLabel *shadow() const { return m_shadow; }

    // The font of the title and its shadow; also used by the dialogs' name fields.
    static QFont titleFont(qreal points = 20.25);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_picture = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_shadow = nullptr;
};
