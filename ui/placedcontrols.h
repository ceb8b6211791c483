#pragma once
// Controls put at their fixed places with their texts, as the layout tables give them.

#include "qtchart/chartfont.h"
#include "ui/windowlayout.h"

#include <QLabel>
#include <QPushButton>

/// Gives a window the program's font and the button-face background, passed on to its controls.
inline void applyWindowLook(QWidget *window)
{
    window->setFont(chartFont());
    QPalette buttonFace = window->palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    window->setPalette(buttonFace);
}

/// A label at its place with `caption`, sized to it, painting its background in the window colour.
template <typename Label = QLabel>
Label *placeLabel(QWidget *parent, const layout::LabelPlace &place, const QString &caption)
{
    auto *label = new Label(caption, parent);
    label->setAutoFillBackground(true);
    label->move(place.left, place.top);
    label->adjustSize();
    return label;
}

/// A label at its place with the caption the layout gives it.
template <typename Label = QLabel>
Label *placeLabel(QWidget *parent, const layout::LabelPlace &place)
{
    return placeLabel<Label>(parent, place, QString::fromUtf8(place.caption));
}

/// A push button at its bounds with its caption.
inline QPushButton *placeButton(QWidget *parent, const layout::ButtonPlace &place)
{
    auto *button = new QPushButton(QString::fromUtf8(place.caption), parent);
    button->setGeometry(place.bounds);
    return button;
}
