// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;

// The band across the top of a dialog: a picture and a large bold title drawn over a copy of
// itself in the shadow colour, two pixels further right and down, on the window-background
// colour, closed by a line at the bottom.
class TitleBand : public QWidget
{
    Q_OBJECT
public:
    // `points`: the title's size; `shadow`: the colour of its copy behind it.
    TitleBand(const QString &title, const QIcon &picture, qreal points, const QColor &shadow,
              QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    void setPicture(const QIcon &picture);
    QLabel *titleLabel() const { return m_title; }

private:
    QLabel *m_picture;
    QLabel *m_shadow;
    QLabel *m_title;
};
