/*
 * Turns drawing calls into records that carry the colours and line width in force when they are
 * made. Fills and strokes copy from the current state, so later changes leave earlier records
 * alone. Saved states form a stack.
 */
#include "Platform/Views/DrawingContext.h"

DrawingContext::DrawingContext()
    : m_State{ { 0.0f, 0.0f, 0.0f, 1.0f }, { 0.0f, 0.0f, 0.0f, 1.0f }, 1.0f }
    , m_Saved(kMemDefault)
    , m_Path(kMemDefault)
    , m_Point{ 0.0f, 0.0f }
    , m_Records(kMemDefault)
{
}

DrawingContext::Record DrawingContext::NewRecord(Record::Kind kind) const
{
    Record record;
    record.kind = kind;
    record.rect = ViewRect{ 0.0f, 0.0f, 0.0f, 0.0f };
    record.from = record.to = ViewPoint{ 0.0f, 0.0f };
    record.color = Color{ 0.0f, 0.0f, 0.0f, 0.0f };
    record.lineWidth = 0.0f;
    return record;
}

void DrawingContext::SaveState()
{
    m_Saved.push_back(m_State);
    m_Records.push_back(NewRecord(Record::kSaveState));
}

void DrawingContext::RestoreState()
{
    // A restore without a matching save leaves no record either.
    if (m_Saved.empty())
        return;
    m_State = m_Saved.back();
    m_Saved.pop_back();
    m_Records.push_back(NewRecord(Record::kRestoreState));
}

void DrawingContext::FillEllipseInRect(const ViewRect& rect)
{
    Record record = NewRecord(Record::kFillEllipse);
    record.rect = rect;
    record.color = m_State.fill;
    m_Records.push_back(record);
}

void DrawingContext::MoveToPoint(float x, float y)
{
    m_Point = ViewPoint{ x, y };
}

void DrawingContext::AddLineToPoint(float x, float y)
{
    const ViewPoint to{ x, y };
    m_Path.push_back(Segment{ m_Point, to });
    // The end becomes the next start: from (0,0), lines to (5,0) and (5,5) give two segments that
    // meet at (5,0).
    m_Point = to;
}

void DrawingContext::StrokePath()
{
    for (const Segment& segment : m_Path)
    {
        Record record = NewRecord(Record::kStrokeLine);
        record.from = segment.from;
        record.to = segment.to;
        // Colour and width are read at the stroke, not when the line was added.
        record.color = m_State.stroke;
        record.lineWidth = m_State.lineWidth;
        m_Records.push_back(record);
    }
    m_Path.clear();
}
