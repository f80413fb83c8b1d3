// A recording drawing context: what a view's draw call paints, as a list of resolved records
// (a filled ellipse with its fill colour, a stroked line with its colour and width) between the
// saved and restored states. Nothing is rasterised. Colours are red, green, blue, alpha, 0 to 1.
#pragma once

#include "Platform/Views/View.h"

class DrawingContext
{
public:
    struct Color
    {
        float r, g, b, a;
    };
    struct Record
    {
        enum Kind
        {
            kSaveState,
            kRestoreState,
            kFillEllipse,
            kStrokeLine
        };
        Kind kind;
        // The ellipse's rectangle; a line's two ends.
        ViewRect rect;
        ViewPoint from, to;
        Color color;
        float lineWidth;
    };

    DrawingContext();

    void SaveState();
    // Back to the last saved colours and line width; without one, nothing changes.
    void RestoreState();
    void SetFillColor(const Color& color) { m_State.fill = color; }
    void SetStrokeColor(const Color& color) { m_State.stroke = color; }
    void SetLineWidth(float width) { m_State.lineWidth = width; }
    void FillEllipseInRect(const ViewRect& rect);
    // The path: segments added since the last stroke; a line starts at the last point moved to.
    void MoveToPoint(float x, float y);
    void AddLineToPoint(float x, float y);
    void StrokePath();

    const dynamic_array<Record>& GetRecords() const { return m_Records; }

private:
    struct State
    {
        Color fill, stroke;
        float lineWidth;
    };
    struct Segment
    {
        ViewPoint from, to;
    };
    Record NewRecord(Record::Kind kind) const;

    State m_State;
    dynamic_array<State> m_Saved;
    dynamic_array<Segment> m_Path;
    ViewPoint m_Point;
    dynamic_array<Record> m_Records;
};
