#pragma once
// The module as the page draws it: its cells in their places (ui/cellarrangement.h) on a white
// backsheet in a frame, each substring framed, its bypass diode above the module's upper edge
// (lit while it conducts), each cell's shade written in it and, at an operating point, each cell
// coloured by the power it dissipates or by its voltage, with the colour scale beside the module.
// The same painting serves the widget and the saved picture.

#include "ui/cellarrangement.h"
#include "ui/moduleshade.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

/// What the cells' colours tell.
enum class CellColouring {
    Power,   ///< the power each cell dissipates, W (negative while it delivers power)
    Voltage, ///< each cell's voltage, V
};

/// Everything the module drawing shows.
struct ModuleDrawing {
    CellArrangement arrangement;
    int cells = 0;
    std::vector<int> substrings; ///< sizes in series order, adding up to cells
    bool bypass = true;          ///< whether the substrings have bypass diodes
    ModuleShade shade;
    CellColouring colouring = CellColouring::Power;
    std::vector<double> values;   ///< each cell's power (W) or voltage (V); empty: no colours
    std::vector<bool> conducting; ///< each substring's diode conducts; empty: none does
    std::optional<int> hottest;   ///< the cell dissipating most, outlined
    QString scaleCaption;         ///< above the colour scale, e.g. "dissipated power"
};

/// How values map to colours: the delivering side (a cell's power below 0, its voltage above 0)
/// from white to blue over its own extent, the other side from white through yellow and orange
/// to red over its extent, but no less than the delivering side's, so that a hot spot is red
/// only where it dissipates as much as a cell delivers.
class CellColourScale {
public:
    CellColourScale(const std::vector<double> &values, CellColouring colouring);
    /// The colour of a value.
    QColor colour(double value) const;
    /// The lowest and highest values of the scale.
    double low() const { return m_low; }
    double high() const { return m_high; }

private:
    double m_low = -1;
    double m_high = 1;
    bool m_hotAbove = true;
};

/// Where everything of a drawing lies within an area of the painter's coordinates.
class ModuleGeometry {
public:
    ModuleGeometry(const ModuleDrawing &drawing, const QRectF &area);

    /// A place's cell, without the gaps around it.
    QRectF placeRect(CellPlace place) const;
    /// A place's share of the module: its cell with half the gaps around it.
    QRectF tileRect(CellPlace place) const;
    /// The place under a point; the nearest place when `nearest` and the point lies outside.
    std::optional<CellPlace> placeAt(QPointF point, bool nearest = false) const;
    /// The module with its frame.
    QRectF moduleRect() const { return m_module; }
    /// The band above the module where the diodes sit.
    QRectF diodeBand() const;
    /// The colour scale's bar; empty without values.
    QRectF scaleRect() const { return m_scale; }

private:
    const ModuleDrawing &m_drawing;
    double m_width = 0;  // a cell's
    double m_height = 0; // a cell's
    double m_gap = 0;
    double m_halfGap = 0; // between the halves
    QRectF m_cells;       // the cells' extent
    QRectF m_module;
    QRectF m_scale;
};

/// Paints the drawing into an area of the painter.
void paintModule(QPainter &painter, const ModuleDrawing &drawing, const QRectF &area);
