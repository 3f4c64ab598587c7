/*
 * Converts between axis letters with degree offsets and a compact form: first axis, parity and
 * repetition. Parity means the second axis follows the first cyclically; repetition means the
 * third equals the first. Both the text and the axis numbers are reduced to this form, and axis()
 * rebuilds the three axes from it for toText.
 */
#include "kvarscope/camera/zuvoEulerOrder.h"

#include <locale>
#include <sstream>

namespace {

// next[k] follows axis k cyclically; the extra entry makes next[k + 1]
// valid for k = 2.
constexpr int kNextAxis[4] = {1, 2, 0, 1};
constexpr double kPi = 3.141592653589793;

bool isAxisLetter(int c) { return c == 'X' || c == 'Y' || c == 'Z'; }

} // namespace

zuvoEulerOrder::zuvoEulerOrder(int i_firstAxis, bool i_parity, bool i_repetition, int i_offset0, int i_offset1,
                               int i_offset2)
    : m_firstAxis(i_firstAxis), m_parity(i_parity), m_repetition(i_repetition),
      m_offsets{{i_offset0, i_offset1, i_offset2}}
{
}

zuvoEulerOrder zuvoEulerOrder::fromAxes(int i_axis0, int i_axis1, int i_axis2, int i_offset0, int i_offset1,
                                        int i_offset2)
{
    // Axes 0, 1, 2 give parity true, while 0, 2, 1 give false; 0, 1, 0 also sets repetition.
    return zuvoEulerOrder(i_axis0, i_axis1 == (i_axis0 + 1) % 3, i_axis0 == i_axis2, i_offset0, i_offset1, i_offset2);
}

zuvoEulerOrder::zuvoEulerOrder(const std::string& i_text)
{
    // A formatted stream in the C locale: blanks before a letter or a number
    // are skipped, and a failed read leaves the rest of the text unread.
    std::istringstream stream(i_text);
    stream.imbue(std::locale::classic());
    char letters[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        stream >> letters[i];
        // Peeking tells an omitted offset from a number. In "X90YZ-45" the Z after Y leaves the
        // second offset at 0, while 90 and -45 are read.
        const int next = stream.peek();
        if (next == std::char_traits<char>::eof() || isAxisLetter(next))
            continue;
        int value = 0;
        if (stream >> value)
            m_offsets[size_t(i)] = value;
    }
    if (letters[0] == 'Y')
        m_firstAxis = 1;
    else if (letters[0] == 'Z')
        m_firstAxis = 2;
    // Adding 3 keeps the difference of two axis letters positive: Z to X gives -2 + 3 = 1, which
    // is cyclic, and X to Z gives 5 % 3 = 2, which is not.
    m_parity = (int(letters[1]) - int(letters[0]) + 3) % 3 == 1;
    m_repetition = letters[0] == letters[2];
}

int zuvoEulerOrder::axis(int i_index) const
{
    // The public constructor accepts any number, which would otherwise index outside the table.
    if (m_firstAxis < 0 || m_firstAxis > 2)
        return m_firstAxis;
    switch (i_index) {
    case 1:
        // Without parity the second axis is two cyclic steps on: from X, entry 1 gives Z.
        return kNextAxis[m_firstAxis + (m_parity ? 0 : 1)];
    case 2:
        return m_repetition ? m_firstAxis : kNextAxis[m_firstAxis + (m_parity ? 1 : 0)];
    case -1:
        return kNextAxis[m_firstAxis + (m_parity ? 1 : 0)];
    default:
        return m_firstAxis;
    }
}

double zuvoEulerOrder::offset(int i_index) const
{
    if (i_index < 0 || i_index > 2)
        return 0.0;
    return m_offsets[size_t(i_index)] * kPi / 180.0;
}

std::string zuvoEulerOrder::toText() const
{
    std::string text;
    for (int i = 0; i < 3; ++i) {
        const int a = axis(i);
        if (a >= 0 && a <= 2)
            text += char('X' + a);
        if (m_offsets[size_t(i)] != 0)
            text += std::to_string(m_offsets[size_t(i)]);
    }
    return text;
}
