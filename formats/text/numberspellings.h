#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How a file spelled its decimal numbers where the writers print them otherwise ("1.0" for 1,
// "0.500000" for 0.5), so that a save in the file's layout spells each value it read as the
// file did. Values are told apart by their bits; the first spelling of a value wins. A file
// that spells its numbers with a fixed count of decimals ("%.6f") keeps that rule and the
// values it spelled so, not each text.
class NumberSpellings {
public:
    // Notes word if it is a decimal number (it holds a full stop or an exponent and reads as
    // a float to its end) that the writers would print otherwise.
    void note(std::string_view word);
    // Sorts what was noted for look-up; call once, after the last note.
    void finish();
    // The spelling of value, written into scratch when it follows the rule; empty when the
    // writers' own is the file's.
    std::string_view spellingOf(float value, char (&scratch)[64]) const;
    std::size_t bytes() const;

private:
    // A value's spelling; order counts the words noted, so that the first spelling of a
    // value, by the rule or not, is the one kept.
    struct Spelling {
        std::uint32_t bits;
        std::uint32_t order;
        std::uint32_t begin;
        std::uint32_t end;
    };
    struct Ruled {
        std::uint32_t bits;
        std::uint32_t order;
    };

    // The decimals of the fixed rule; -1 until a word shows one.
    int m_fixedDecimals = -1;
    std::uint32_t m_noted = 0;
    // While noting: every value spelled by the rule; once finished, the bits alone.
    std::vector<Ruled> m_ruledNoted;
    std::vector<std::uint32_t> m_ruled;
    std::vector<Spelling> m_spellings;
    std::string m_text;
};
