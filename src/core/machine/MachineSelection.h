#pragma once

#include <cstdint>
#include <limits>

// The machine the codes are made for, as the document and the settings file
// (key Maker) keep it, one int: -1 nothing selected; 0 to 6 one maker's
// machine; 10·s + m integrated system s (1 to 4) addressed for maker m. A
// value read from a hand-edited file is taken as it is: every user of it
// checks the range it needs.
class MachineSelection {
public:
    static constexpr int kNothing = -1;

    constexpr explicit MachineSelection(int value)
        : m_value(value)
    {
    }
    // The menu item of integrated system s stands for its maker 0.
    static constexpr MachineSelection OfSystem(int system) { return MachineSelection(10 * system); }

    constexpr int Value() const { return m_value; }
    // 10 or more: an integrated system.
    constexpr bool IsSystem() const { return m_value >= 10; }
    // The integrated system's number, 1 to 4 when valid; 0 for a single
    // maker or nothing.
    constexpr int System() const { return m_value / 10; }
    // The maker: the selection itself below 10, else the maker addressed
    // within the system (the last digit).
    constexpr int Maker() const { return IsSystem() ? m_value % 10 : m_value; }

    // After a send dialog returned maker m (0 to 9): the same system
    // addressed for m, or for a single maker m itself (the dialog offers only
    // the selected maker then). Any other m, or a value that would overflow,
    // leaves the selection as it is.
    constexpr MachineSelection WithDialogMaker(int maker) const
    {
        if (maker < 0 || maker > 9)
            return *this;
        const std::int64_t value = std::int64_t { 10 } * System() + maker;
        return value <= std::numeric_limits<int>::max() ? MachineSelection(static_cast<int>(value))
                                                        : *this;
    }

private:
    int m_value;
};
