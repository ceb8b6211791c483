#pragma once
// The chart area: the Start command draws on its surface, a picture kept between paints, and
// every paint by the window system shows that picture again. Until the first drawing the area
// paints nothing and shows the window's background.

#include "qtchart/qtsurface.h"

#include <QWidget>

class PaintBox : public QWidget {
    Q_OBJECT
public:
    /// An empty chart area that paints nothing yet.
    explicit PaintBox(QWidget *parent = nullptr);

    /// The drawing surface, as large as the box; its pen, brush and font outlive every run.
    QtSurface &surface();
    /// The picture the area shows once it has been drawn on.
    const QImage &picture() const { return m_surface.image(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QtSurface m_surface;
    bool m_drawn = false;
};
