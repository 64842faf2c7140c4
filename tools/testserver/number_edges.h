#pragma once

// Numbers at the edges of their types, put into one field of a decoded message or record at a time: the
// value source of the fuzz targets' changes that keep a message whole. A hostile server sends 0, -1 and a
// type's maximum into counts, gold, prices and experience far more often than random bytes make them.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <tuple>
#include <type_traits>
#include <vector>

#include "netlib/cstring.h"
#include "netlib/nt_packet.h"
#include "netlib/nt_vector.h"
#include "netlib/ole_date_time.h"
#include "netlib/quv_char_string.h"

namespace testserver {

/// Walks the numbers of a value as they travel (the fields of a described record, the elements of a list,
/// the x and z of a position, the movement of a dead-reckoning vector, a date's days) and counts them;
/// the one numbered target becomes the edge of its type that pick chooses.
class NumberEdges {
public:
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    NumberEdges(std::size_t target, std::uint32_t pick) : m_nTarget(target), m_nPick(pick) {}

    std::size_t Count() const { return m_nSeen; }

    void Visit(bool&) {}
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) void Visit(T& v) {
        if (m_nSeen++ != m_nTarget) return;
        using L = std::numeric_limits<T>;
        const T edges[] = {T{0}, static_cast<T>(-1), L::max(), L::min(), T{1}, static_cast<T>(L::max() - 1)};
        v = edges[m_nPick % std::size(edges)];
    }
    template <class T>
    requires(std::is_floating_point_v<T>) void Visit(T& v) {
        if (m_nSeen++ != m_nTarget) return;
        using L = std::numeric_limits<T>;
        const T edges[] = {T{0}, T{-1}, L::max(), L::lowest(), L::infinity(), L::quiet_NaN()};
        v = edges[m_nPick % std::size(edges)];
    }
    void Visit(COLEDateTime& v) {
        double days = v;
        Visit(days);
        v = COLEDateTime(days);
    }
    void Visit(CString&) {}
    template <std::size_t N>
    void Visit(CQuvCharString<N>&) {}
    void Visit(CNTVector& v) {
        Visit(v.x);
        Visit(v.z);
    }
    void Visit(CDRVector& v) {
        CNTVector pos = v.GetPos();
        float ay = v.GetAY(), speed = v.GetSpeed();
        Visit(pos);
        Visit(ay);
        Visit(speed);
        v.SetPos(pos);
        v.SetAY(ay);
        v.SetSpeed(speed);
    }
    template <class T, class A>
    void Visit(std::vector<T, A>& v) {
        for (T& e : v) Visit(e);
    }
    template <class T, std::size_t N>
    void Visit(T (&v)[N]) {
        for (T& e : v) Visit(e);
    }
    template <NTDescribedRecord R>
    void Visit(R& r) {
        std::apply([&](auto... f) { (Visit(r.*f), ...); }, NTWireFields<R>::kFields);
    }
    template <class... T>
    void Visit(std::tuple<T...>& fields) {
        std::apply([&](auto&... f) { (Visit(f), ...); }, fields);
    }

private:
    std::size_t m_nTarget;
    std::uint32_t m_nPick;
    std::size_t m_nSeen = 0;
};

/// Sets one number of the value, chosen by seed among all it holds, to an edge of its type; false when it
/// holds none.
template <class T>
bool SetOneNumberToEdge(T& value, std::uint32_t seed) {
    NumberEdges count(NumberEdges::kNone, 0);
    count.Visit(value);
    if (count.Count() == 0) return false;
    NumberEdges edge(seed % count.Count(), seed / static_cast<std::uint32_t>(count.Count()));
    edge.Visit(value);
    return true;
}

}  // namespace testserver
