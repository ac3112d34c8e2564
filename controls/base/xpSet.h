#pragma once

#include <QtGlobal>

#include <initializer_list>

namespace xp {

// A set of the elements of an enumeration as the forms store it: bit i
// stands for the element with ordinal i (so "VisibleButtons = 63" holds
// the first six elements).
template <typename E>
class TSet
{
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> elements)
    {
        for (E e : elements)
            m_bits |= bit(e);
    }
    static constexpr TSet fromBits(quint32 bits)
    {
        TSet s;
        s.m_bits = bits;
        return s;
    }

    constexpr quint32 bits() const { return m_bits; }
    constexpr bool contains(E e) const { return (m_bits & bit(e)) != 0; }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr TSet &include(E e)
    {
        m_bits |= bit(e);
        return *this;
    }
    constexpr TSet &exclude(E e)
    {
        m_bits &= ~bit(e);
        return *this;
    }
    constexpr TSet operator|(TSet other) const { return fromBits(m_bits | other.m_bits); }
    constexpr bool operator==(const TSet &other) const = default;

private:
    static constexpr quint32 bit(E e) { return quint32(1) << int(e); }
    quint32 m_bits = 0;
};

} // namespace xp
