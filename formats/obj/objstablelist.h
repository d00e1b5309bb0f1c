#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <vector>

// One of an OBJ file's shared lists (positions, texture coordinates), appended to by the
// thread that reads the file while other threads number the faces of finished objects with
// the entries before. The entries live in chunks that never move, so that growing the list
// leaves the entries others read where they are, and no chunk is copied as a vector's storage
// would be on every doubling.
template <typename Entry>
class ObjStableList {
    static constexpr std::size_t kChunkBits = 12;
    static constexpr std::size_t kChunkEntries = std::size_t{1} << kChunkBits;

public:
    // The first count entries, for reading on any thread while the list grows on: it copies
    // the chunks' addresses, one per 4,096 entries.
    class View {
    public:
        View() = default;
        std::size_t size() const { return m_size; }
        const Entry& operator[](std::size_t index) const
        {
            assert(index < m_size);
            return m_chunks[index >> kChunkBits][index & (kChunkEntries - 1)];
        }

    private:
        friend class ObjStableList;
        std::vector<const Entry*> m_chunks;
        std::size_t m_size = 0;
    };

    void push_back(const Entry& entry)
    {
        if ((m_size & (kChunkEntries - 1)) == 0)
            m_chunks.emplace_back(new Entry[kChunkEntries]);
        m_chunks.back()[m_size & (kChunkEntries - 1)] = entry;
        ++m_size;
    }
    std::size_t size() const { return m_size; }

    View view() const
    {
        View view;
        view.m_size = m_size;
        view.m_chunks.reserve(m_chunks.size());
        for (const std::unique_ptr<Entry[]>& chunk : m_chunks)
            view.m_chunks.push_back(chunk.get());
        return view;
    }

private:
    std::vector<std::unique_ptr<Entry[]>> m_chunks;
    std::size_t m_size = 0;
};
