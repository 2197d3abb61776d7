// Compiled with the platform fence: the standard library (but for the file streams and
// std::filesystem) still compiles, and so do our own members and locals that share a short name
// with a fenced C function.
#include <algorithm>
#include <any>
#include <array>
#include <atomic>
#include <barrier>
#include <bit>
#include <bitset>
#include <charconv>
#include <chrono>
#include <codecvt>
#include <compare>
#include <complex>
#include <concepts>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <exception>
#include <execution>
#include <forward_list>
#include <functional>
#include <future>
#include <initializer_list>
#include <iomanip>
#include <ios>
#include <iosfwd>
#include <iostream>
#include <istream>
#include <iterator>
#include <latch>
#include <limits>
#include <list>
#include <locale>
#include <map>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <new>
#include <numbers>
#include <numeric>
#include <optional>
#include <ostream>
#include <queue>
#include <random>
#include <ranges>
#include <ratio>
#include <regex>
#include <scoped_allocator>
#include <semaphore>
#include <set>
#include <shared_mutex>
#include <source_location>
#include <span>
#include <sstream>
#include <stack>
#include <stdexcept>
#include <stop_token>
#include <streambuf>
#include <string>
#include <string_view>
#include <syncstream>
#include <system_error>
#include <thread>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <valarray>
#include <variant>
#include <vector>
#include <version>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cinttypes>
#include <climits>
#include <clocale>
#include <cmath>
#include <csetjmp>
#include <csignal>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cuchar>
#include <cwchar>
#include <cwctype>

namespace {

// Its fields are named like the C functions open, remove, rename and system, so a fence that
// rejected those names anywhere would break this struct.
struct Table {
    int (*open)(int);
    int (*remove)(int);
    int (*rename)(int);
    int system;
};

// Fills each function-pointer field of the table and returns 2 × value.
int Twice(int value) {
    return 2 * value;
}

} // namespace

// Calls through each member and keeps locals named open and system, so both kinds of name must get
// past the fence. The values are open 2 × 1 = 2, system 1, remove 2 × 2 = 4 and rename 2 × 3 = 6.
// Erasing the 2s leaves {1, 4, 6}, which sums to 11.
int UseSharedNames() {
    const Table table{Twice, Twice, Twice, 1};
    const int open = table.open(1);
    const int system = table.system;
    std::vector<int> values{open, system, table.remove(2), table.rename(3)};
    // std::remove here is the algorithm from <algorithm>, which moves the kept values to the
    // front, not the C call that deletes a file; erase then drops the leftover tail.
    values.erase(std::remove(values.begin(), values.end(), 2), values.end());
    return std::accumulate(values.begin(), values.end(), 0);
}
