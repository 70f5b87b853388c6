/*
 * Times lookups by case-insensitive string key in a sorted clsCollection against the same lookups
 * in a std::map. Both sides build their data from the same generated keys and walk the same
 * scattered query order, with all building done before the timed loop. After timing, each side
 * looks up the whole query list once more and records a count and a sum, which must come out as
 * the same text for the pair to pass.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsString.h"
#include "bench/support/EsitiBench.h"

namespace {

constexpr int keyCount = 100000;

// Names as a condominium archive holds them: mixed case, shared prefixes, varying length.
std::vector<std::string> MakeKeys()
{
    static const char* const prefixes[] = {"Condominio ", "via Roma ", "SCALA ", "Rossi Mario ", "c"};
    std::vector<std::string> keys;
    keys.reserve(keyCount);
    // The fixed seed gives the same keys on both sides and in each run; unsigned arithmetic simply
    // wraps on overflow.
    unsigned state = 12345;
    for (int i = 0; i < keyCount; ++i) {
        state = state * 1103515245u + 12345u;
        // The index at the end makes each key unique, even when case is ignored, so the map drops
        // none as a duplicate.
        keys.push_back(prefixes[state % 5] + std::to_string(state % 1000003u) + "-" + std::to_string(i));
    }
    return keys;
}

// Lookups in an order unrelated to the key order, so neither container gets a cache-friendly walk.
std::vector<int> MakeQueryOrder()
{
    std::vector<int> order(keyCount);
    // 7919 shares no factor with 100000, so each index occurs exactly once: 0, 7919, 15838, and at
    // i = 13 the product 102947 wraps to 2947. Another keyCount must keep this property.
    for (int i = 0; i < keyCount; ++i)
        order[i] = static_cast<int>((static_cast<long long>(i) * 7919) % keyCount);
    return order;
}

// The reference gets the same case-insensitive order as the keyed collection's string keys.
struct CaseInsensitiveLess {
    // The first differing character decides; if there is none, the shorter string comes first. The
    // casts matter because toupper is undefined for negative char values.
    bool operator()(const std::string& a, const std::string& b) const
    {
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            const int x = std::toupper(static_cast<unsigned char>(a[i]));
            const int y = std::toupper(static_cast<unsigned char>(b[i]));
            if (x != y)
                return x < y;
        }
        return a.size() < b.size();
    }
};

void SortedCollectionFind(benchmark::State& state)
{
    const std::vector<std::string> keys = MakeKeys();
    const std::vector<int> order = MakeQueryOrder();
    vornbase::clsCollection<int, vornbase::clsString> collection(true);
    std::vector<vornbase::clsString> queries;
    queries.reserve(keyCount);
    for (int i = 0; i < keyCount; ++i) {
        const vornbase::clsString key(keys[i].c_str());
        collection.AddRef(key, new int(i));
        queries.emplace_back(keys[order[i]].c_str());
    }
    // Sorting comes after the last addition and outside the timed loop, so its cost is not
    // measured.
    collection.Sort();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(collection.Get(&queries[next]));
        // The position wraps to 0, since the library may ask for more iterations than there are
        // queries.
        next = next + 1 == queries.size() ? 0 : next + 1;
    }
    // Every query looked up once more: the values found, in query order.
    long long found = 0;
    long long sum = 0;
    for (vornbase::clsString& query : queries)
        if (const int* value = collection.Get(&query)) {
            ++found;
            sum += *value;
        }
    // __func__ equals the registered name, by which the result is found later. With all keys found
    // the text is "100000 found, sum 4999950000", a sum too large for 32 bits.
    bench::Esito(__func__, std::to_string(found) + " found, sum " + std::to_string(sum));
}

void SortedCollectionFind_Reference(benchmark::State& state)
{
    const std::vector<std::string> keys = MakeKeys();
    const std::vector<int> order = MakeQueryOrder();
    std::map<std::string, int, CaseInsensitiveLess> map;
    std::vector<std::string> queries;
    queries.reserve(keyCount);
    for (int i = 0; i < keyCount; ++i) {
        map.emplace(keys[i], i);
        queries.push_back(keys[order[i]]);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(queries[next]));
        next = next + 1 == queries.size() ? 0 : next + 1;
    }
    long long found = 0;
    long long sum = 0;
    for (const std::string& query : queries)
        if (const auto value = map.find(query); value != map.end()) {
            ++found;
            sum += value->second;
        }
    bench::Esito(__func__, std::to_string(found) + " found, sum " + std::to_string(sum));
}

} // namespace

BENCHMARK(SortedCollectionFind);
BENCHMARK(SortedCollectionFind_Reference);
