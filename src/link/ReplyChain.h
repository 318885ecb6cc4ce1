#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

// Replies of a known length held until the line shows them whole: a reply
// is taken once CONFIRMING replies after it came back exactly as long as
// asked with no line break between (CommunicationBase::lineBreaks). A late
// byte of a reply lengthens the next; a line that hands its bytes on in
// bursts can hide that by pausing where the next read reaches its count,
// and it must then do so at that very byte in each of the replies that
// follow before the shifted one is taken.
template <typename T>
class ReplyChain
{
public:
    static constexpr size_t CONFIRMING = 2;

    // A reply came whole, the line's break count then being breaks; a
    // reply that only proves those before it (a runtime frame after the
    // last page) has no item. The oldest reply it shows whole, if any.
    std::optional<T> push(std::optional<T> item, uint64_t breaks)
    {
        if (!m_held.empty() && breaks != m_breaks) {
            m_held.clear();
        }
        m_breaks = breaks;
        m_held.push_back(std::move(item));
        if (m_held.size() <= CONFIRMING) {
            return std::nullopt;
        }
        std::optional<T> taken = std::move(m_held.front());
        m_held.pop_front();
        return taken;
    }
    // Whether a whole reply that came with breaks would keep the chain
    // (false: a break came since the replies held).
    bool follows(uint64_t breaks) const { return m_held.empty() || breaks == m_breaks; }
    void clear() { m_held.clear(); }
    bool empty() const { return m_held.empty(); }
    // The oldest and the newest reply held (empty items: proofs only).
    const std::optional<T>& front() const { return m_held.front(); }
    const std::optional<T>& back() const { return m_held.back(); }

private:
    std::deque<std::optional<T>> m_held;
    uint64_t m_breaks = 0;
};
