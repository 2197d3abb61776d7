#include "platform/os/code_page.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <vector>

namespace platform {

namespace {

const iconv_t NoDescriptor = reinterpret_cast<iconv_t>(-1);
constexpr size_t IconvFailed = static_cast<size_t>(-1);
constexpr char16_t ReplacementCharacter = 0xFFFD;

// UTF-16 in the host's byte order, so that char16_t buffers pass through iconv as they are.
constexpr const char* WideCharset =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

std::string LocaleCharset() {
    locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) {
        return "UTF-8";
    }
    std::string charset = ::nl_langinfo_l(CODESET, locale);
    ::freelocale(locale);
    // The C and POSIX locales report plain ASCII, which would turn every game text into '?'.
    if (charset.empty() || charset == "ANSI_X3.4-1968") {
        return "UTF-8";
    }
    return charset;
}

const std::string& DefaultCharset() {
    static const std::string charset = LocaleCharset();
    return charset;
}

std::string CharsetOf(int codePage) {
    switch (codePage) {
    case CodePageDefault:
        return DefaultCharset();
    case CodePageUtf8:
        return "UTF-8";
    default:
        return "CP" + std::to_string(codePage);
    }
}

// The iconv descriptors of one thread, opened on first use and closed when the thread ends.
// Code pages that iconv does not know are remembered too, so they are not asked for again.
class DescriptorCache {
public:
    DescriptorCache() = default;
    DescriptorCache(const DescriptorCache&) = delete;
    DescriptorCache& operator=(const DescriptorCache&) = delete;
    ~DescriptorCache() {
        for (const Entry& entry : entries_) {
            if (entry.descriptor != NoDescriptor) {
                ::iconv_close(entry.descriptor);
            }
        }
    }

    iconv_t Get(int codePage, bool toWide) {
        for (const Entry& entry : entries_) {
            if (entry.codePage == codePage && entry.toWide == toWide) {
                return entry.descriptor;
            }
        }
        const std::string charset = CharsetOf(codePage);
        const iconv_t descriptor = toWide ? ::iconv_open(WideCharset, charset.c_str())
                                          : ::iconv_open(charset.c_str(), WideCharset);
        entries_.push_back({codePage, toWide, descriptor});
        return descriptor;
    }

private:
    struct Entry {
        int codePage;
        bool toWide;
        iconv_t descriptor;
    };
    std::vector<Entry> entries_;
};

thread_local DescriptorCache descriptors;

// Feeds the whole input through iconv. Where the input holds an invalid sequence or a character the
// target cannot take, appends the replacement bytes, skips skipLength(rest) input bytes and goes
// on; an incomplete sequence at the very end gets one replacement and ends the conversion.
template <typename SkipLength>
std::string RunConversion(iconv_t descriptor, std::string_view input, std::string_view replacement,
                          SkipLength skipLength) {
    ::iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    std::string output(input.size() * 2 + 16, '\0');
    size_t used = 0;
    auto append = [&](std::string_view bytes) {
        if (output.size() < used + bytes.size()) {
            output.resize(used + bytes.size());
        }
        std::memcpy(output.data() + used, bytes.data(), bytes.size());
        used += bytes.size();
    };

    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    while (inLeft > 0) {
        char* out = output.data() + used;
        size_t outLeft = output.size() - used;
        const size_t result = ::iconv(descriptor, &in, &inLeft, &out, &outLeft);
        used = output.size() - outLeft;
        if (result != IconvFailed) {
            break;
        }
        if (errno == E2BIG) {
            output.resize(output.size() * 2);
            continue;
        }
        append(replacement);
        if (errno == EINVAL) {
            break;
        }
        const size_t skip = std::min(skipLength(std::string_view(in, inLeft)), inLeft);
        in += skip;
        inLeft -= skip;
    }
    output.resize(used);
    return output;
}

char16_t WideUnitAt(std::string_view bytes, size_t index) {
    char16_t unit = 0;
    std::memcpy(&unit, bytes.data() + index * sizeof(char16_t), sizeof(char16_t));
    return unit;
}

// One bad character of UTF-16 input: a surrogate pair counts as one character.
size_t WideCharacterLength(std::string_view rest) {
    if (rest.size() >= 4) {
        const char16_t first = WideUnitAt(rest, 0);
        const char16_t second = WideUnitAt(rest, 1);
        if (first >= 0xD800 && first <= 0xDBFF && second >= 0xDC00 && second <= 0xDFFF) {
            return 4;
        }
    }
    return 2;
}

} // namespace

std::u16string MultiByteToWide(int codePage, std::string_view bytes) {
    const iconv_t descriptor = descriptors.Get(codePage, true);
    if (descriptor == NoDescriptor || bytes.empty()) {
        return {};
    }
    const std::string_view replacement(reinterpret_cast<const char*>(&ReplacementCharacter),
                                       sizeof(ReplacementCharacter));
    const std::string wideBytes =
        RunConversion(descriptor, bytes, replacement, [](std::string_view) { return size_t{1}; });
    std::u16string text(wideBytes.size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), wideBytes.data(), text.size() * sizeof(char16_t));
    return text;
}

std::string WideToMultiByte(int codePage, std::u16string_view text) {
    const iconv_t descriptor = descriptors.Get(codePage, false);
    if (descriptor == NoDescriptor || text.empty()) {
        return {};
    }
    const bool toUtf8 =
        codePage == CodePageUtf8 || (codePage == CodePageDefault && DefaultCharset() == "UTF-8");
    const std::string_view replacement = toUtf8 ? "\xEF\xBF\xBD" : "?";
    const std::string_view wideBytes(reinterpret_cast<const char*>(text.data()),
                                     text.size() * sizeof(char16_t));
    return RunConversion(descriptor, wideBytes, replacement, WideCharacterLength);
}

} // namespace platform
