#include "shell/windowStateCheck.h"

#include <QDataStream>
#include <QString>

namespace viewcoreShell {

namespace {

// The markers of the state's sections and of a dock area's items.
enum : quint8
{
    FloatingTabsMarker = 0xf9,
    TabMarker = 0xfa,
    WidgetMarker = 0xfb,
    SequenceMarker = 0xfc,
    DockAreasMarker = 0xfd,
    ToolBarsMarker = 0xfe,
    ToolBarsMarkerEx = 0xfc,
};
constexpr qint32 kVersionMarker = 0xff;
constexpr qint32 kDockAreas = 4;
constexpr int kMaxNesting = 32;

class StateWalk
{
public:
    explicit StateWalk(const QByteArray& state) : m_in(state) {}

    bool walk()
    {
        if (integer() != kVersionMarker)
            return false;
        integer(); // the caller's version, which Qt compares
        while (ok() && !m_in.atEnd()) {
            const quint8 marker = byte();
            bool sound = false;
            switch (marker) {
            case DockAreasMarker:
                sound = dockAreas();
                break;
            case FloatingTabsMarker:
                skip(4); // its rectangle
                sound = dockArea(0);
                break;
            case ToolBarsMarker:
            case ToolBarsMarkerEx:
                sound = toolBars(marker == ToolBarsMarkerEx);
                break;
            default:
                break;
            }
            if (!sound)
                return false;
        }
        return ok();
    }

private:
    bool ok() const { return m_in.status() == QDataStream::Ok; }

    qint32 integer()
    {
        qint32 value = 0;
        m_in >> value;
        return value;
    }

    quint8 byte()
    {
        quint8 value = 0;
        m_in >> value;
        return value;
    }

    void skip(int integers)
    {
        for (int i = 0; i < integers; ++i)
            integer();
    }

    // Qt reads a name in blocks, so a huge length costs nothing here.
    void name()
    {
        QString text;
        m_in >> text;
    }

    bool isPosition(qint32 position) const { return position >= 0 && position < kDockAreas; }

    bool dockAreas()
    {
        const qint32 count = integer();
        for (qint32 i = 0; i < count && ok(); ++i) {
            if (!isPosition(integer()))
                return false;
            skip(2); // the area's size
            if (!dockArea(0))
                return false;
        }
        skip(2 + 4); // the central widget's size, the corners
        return ok();
    }

    // Every item takes bytes, so no count makes the walk run long.
    bool dockArea(int nesting)
    {
        if (nesting > kMaxNesting)
            return false;
        const quint8 marker = byte();
        if (marker != TabMarker && marker != SequenceMarker)
            return false;
        if (marker == TabMarker)
            integer(); // the current tab
        byte();        // the orientation
        const qint32 count = integer();
        for (qint32 i = 0; i < count && ok(); ++i) {
            const quint8 item = byte();
            if (item == WidgetMarker) {
                name();
                byte();  // visible, floating
                skip(4); // a floating widget's rectangle, or position and sizes
            } else if (item == SequenceMarker) {
                skip(4);
                if (!dockArea(nesting + 1))
                    return false;
            } else {
                return false;
            }
        }
        return ok();
    }

    bool toolBars(bool extended)
    {
        const qint32 lines = integer();
        for (qint32 j = 0; j < lines && ok(); ++j) {
            if (!isPosition(integer()))
                return false;
            const qint32 count = integer();
            for (qint32 k = 0; k < count && ok(); ++k) {
                name();
                byte();                   // shown, orientation
                skip(extended ? 4 : 3); // position, size, geometry
            }
        }
        return ok();
    }

    QDataStream m_in;
};

} // namespace

bool isRestorableWindowState(const QByteArray& state)
{
    return StateWalk(state).walk();
}

} // namespace viewcoreShell
