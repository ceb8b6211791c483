/*
 * Stands in for a real surface where a caller's drawing calls matter and pixels do not. Setters
 * store the tool and log the change; rectangles and lines append the stored pen to their own
 * entry, so the log shows which pen was in force even when it was set much earlier. Entries keep
 * the order of the calls.
 */
#pragma once
// A drawing surface that logs each call as a line of text, with the pen a drawing call used.

#include "chart/drawingsurface.h"

#include <string>
#include <vector>

class RecordingSurface : public chart::DrawingSurface {
public:
    std::vector<std::string> calls;
    chart::Rgb pen = chart::black;
    int penWidth = 1;
    chart::Rgb brush = chart::black;

    /// A colour's name in the log.
    static std::string name(chart::Rgb c)
    {
        // Colours without a name here fall through to their components, for example "rgb(1,2,3)".
        if (c == chart::white)
            return "white";
        if (c == chart::blue)
            return "blue";
        if (c == chart::red)
            return "red";
        if (c == chart::black)
            return "black";
        return "rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
    }

    void setBrushColor(chart::Rgb color) override
    {
        brush = color;
        calls.push_back("brush " + name(color));
    }
    void setPenColor(chart::Rgb color) override
    {
        pen = color;
        calls.push_back("pen " + name(color));
    }
    void setPenWidth(int width) override
    {
        penWidth = width;
        calls.push_back("width " + std::to_string(width));
    }
    void rectangle(chart::Coord x1, chart::Coord y1, chart::Coord x2, chart::Coord y2) override
    {
        // With the initial pen, corners (0, 0) and (3, 3) give "rectangle 0 0 3 3 black/1". The
        // brush is not part of the entry; it shows in its own "brush" line.
        calls.push_back("rectangle " + points({x1, y1, x2, y2}) + " " + penText());
    }
    void moveTo(chart::Coord x, chart::Coord y) override { calls.push_back("move " + points({x, y})); }
    void lineTo(chart::Coord x, chart::Coord y) override
    {
        calls.push_back("line " + points({x, y}) + " " + penText());
    }
    void textOut(chart::Coord x, chart::Coord y, std::string_view text) override
    {
        calls.push_back("text " + points({x, y}) + " " + std::string(text));
    }
    void setPixel(chart::Coord x, chart::Coord y, chart::Rgb color) override
    {
        // A pixel brings its own colour, so the stored pen is neither logged nor changed.
        calls.push_back("pixel " + points({x, y}) + " " + name(color));
    }

private:
    static std::string points(std::initializer_list<chart::Coord> values)
    {
        std::string text;
        for (chart::Coord v : values) {
            if (!text.empty())
                text += ' ';
            text += std::to_string(v);
        }
        return text;
    }
    std::string penText() const { return name(pen) + "/" + std::to_string(penWidth); }
};
