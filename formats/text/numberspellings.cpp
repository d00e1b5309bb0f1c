/*
 * Collects the decimal words of a text that differ from what TextBuffer prints, and gives them
 * back when the same values are written. Words go in through note, which files each under the
 * fixed-decimals rule or with its own text. One call of finish then turns both lists into sorted
 * tables with each value in just one of them. Only after that can spellingOf search them, and
 * TextBuffer::appendSpelling asks it for each float it is given.
 */
#include "text/numberspellings.h"

#include "text/textbuffer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

std::uint32_t bitsOf(float value)
{
    // Comparing bits keeps 0 and -0 apart, which are equal as floats but spelled differently.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The decimals of a word of the form [-]digits.digits, or -1.
int decimalsOf(std::string_view word)
{
    // For "-1.50" the digits start at 1 and the point is at 2, so the length of 5 gives 5 - 2 - 1
    // = 2 decimals. "1.", ".5" and "1.5e3" all give -1.
    std::size_t at = word.empty() || word.front() != '-' ? 0 : 1;
    const std::size_t digits = at;
    while (at < word.size() && word[at] >= '0' && word[at] <= '9')
        ++at;
    if (at == digits || at == word.size() || word[at] != '.')
        return -1;
    const std::size_t point = at++;
    while (at < word.size() && word[at] >= '0' && word[at] <= '9')
        ++at;
    return at == word.size() && at > point + 1 ? static_cast<int>(at - point - 1) : -1;
}

std::string_view fixedSpelling(float value, int decimals, char (&scratch)[64])
{
    // snprintf returns the length the full text needs, so a result that was cut short is seen here
    // and becomes an empty view. A good view points into scratch and lasts only as long as the
    // caller's array.
    const int length = std::snprintf(scratch, sizeof(scratch), "%.*f", decimals, static_cast<double>(value));
    return length > 0 && length < static_cast<int>(sizeof(scratch)) ? std::string_view(scratch, std::size_t(length))
                                                                     : std::string_view();
}

} // namespace

void NumberSpellings::note(std::string_view word)
{
    // Whole numbers such as "12" are skipped before any parsing.
    if (word.find_first_of(".eE") == std::string_view::npos)
        return;
    float value = 0.0f;
    const auto parsed = std::from_chars(word.data(), word.data() + word.size(), value);
    // The word must be used up to its end: "1.5x" stops at the x and is not noted.
    if (parsed.ec != std::errc() || parsed.ptr != word.data() + word.size())
        return;
    TextBuffer written;
    written << value;
    if (written.view() == word)
        return;
    // The first word that shows decimals sets the rule for good: after "1.000000" it stays at 6,
    // and a later "2.50" is kept as text.
    if (m_fixedDecimals < 0)
        m_fixedDecimals = decimalsOf(word);
    // Both lists draw from one counter, so finish can tell which of two spellings came first.
    const std::uint32_t order = m_noted++;
    char scratch[64];
    if (m_fixedDecimals >= 0 && fixedSpelling(value, m_fixedDecimals, scratch) == word) {
        m_ruledNoted.push_back({bitsOf(value), order});
        return;
    }
    // Offsets stay valid when m_text moves as it grows; views into it would not.
    const auto begin = static_cast<std::uint32_t>(m_text.size());
    m_text.append(word);
    m_spellings.push_back({bitsOf(value), order, begin, static_cast<std::uint32_t>(m_text.size())});
}

void NumberSpellings::finish()
{
    // Noted in order, so a stable sort keeps each value's first spelling first.
    std::stable_sort(m_ruledNoted.begin(), m_ruledNoted.end(),
                     [](const Ruled& a, const Ruled& b) { return a.bits < b.bits; });
    // unique keeps the first of each run of equal bits, which after the stable sort is the
    // earliest noted.
    m_ruledNoted.erase(std::unique(m_ruledNoted.begin(), m_ruledNoted.end(),
                                   [](const Ruled& a, const Ruled& b) { return a.bits == b.bits; }),
                       m_ruledNoted.end());
    std::stable_sort(m_spellings.begin(), m_spellings.end(),
                     [](const Spelling& a, const Spelling& b) { return a.bits < b.bits; });
    m_spellings.erase(std::unique(m_spellings.begin(), m_spellings.end(),
                                  [](const Spelling& a, const Spelling& b) { return a.bits == b.bits; }),
                      m_spellings.end());
    // A value spelled both ways keeps the way it was spelled first.
    std::vector<Spelling> spellings;
    // Walks both lists in step by bits, so m_ruled and spellings come out sorted, as the searches
    // in spellingOf require.
    auto ruled = m_ruledNoted.begin();
    for (const Spelling& spelling : m_spellings) {
        while (ruled != m_ruledNoted.end() && ruled->bits < spelling.bits)
            m_ruled.push_back((ruled++)->bits);
        const bool isAlsoRuled = ruled != m_ruledNoted.end() && ruled->bits == spelling.bits;
        // With "1.0" noted at 0 by a one-decimal rule and "1.00" at 3, the text is dropped here
        // and the value goes to m_ruled below.
        if (!isAlsoRuled || spelling.order < ruled->order)
            spellings.push_back(spelling);
        if (isAlsoRuled && ruled->order < spelling.order)
            m_ruled.push_back(ruled->bits);
        if (isAlsoRuled)
            ++ruled;
    }
    for (; ruled != m_ruledNoted.end(); ++ruled)
        m_ruled.push_back(ruled->bits);
    // Assigning a new vector gives the memory back, which clear would not.
    m_ruledNoted = std::vector<Ruled>();
    m_ruled.shrink_to_fit();
    m_spellings = std::move(spellings);
    m_text.shrink_to_fit();
}

std::string_view NumberSpellings::spellingOf(float value, char (&scratch)[64]) const
{
    const std::uint32_t bits = bitsOf(value);
    const auto found = std::lower_bound(m_spellings.begin(), m_spellings.end(), bits,
                                        [](const Spelling& s, std::uint32_t wanted) { return s.bits < wanted; });
    // This view points into m_text, not scratch.
    if (found != m_spellings.end() && found->bits == bits)
        return std::string_view(m_text).substr(found->begin, found->end - found->begin);
    if (std::binary_search(m_ruled.begin(), m_ruled.end(), bits))
        return fixedSpelling(value, m_fixedDecimals, scratch);
    return {};
}

std::size_t NumberSpellings::bytes() const
{
    // Capacities count the memory really held. m_ruledNoted is left out, as finish has emptied it.
    return m_ruled.capacity() * sizeof(std::uint32_t) + m_spellings.capacity() * sizeof(Spelling) + m_text.capacity();
}

bool TextBuffer::appendSpelling(float value)
{
    // Must outlive appendView, since a spelling made by the rule lies in it.
    char scratch[64];
    const std::string_view spelling = m_spellings->spellingOf(value, scratch);
    // False leaves the number to the caller, with nothing appended.
    if (spelling.empty())
        return false;
    appendView(spelling);
    return true;
}
