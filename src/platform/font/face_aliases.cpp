#include "platform/font/face_aliases.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace platform {

namespace {

// ASCII letters only: the Windows names of other scripts are matched as written.
std::string Folded(const std::string& face) {
    std::string folded = face;
    // Bytes from 0x80 up are kept as they are, so UTF-8 sequences pass through unchanged.
    std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) {
        return static_cast<char>(c < 0x80 ? std::tolower(c) : c);
    });
    return folded;
}

struct AliasRow {
    std::vector<std::string> windowsFaces;
    std::vector<std::string> standIns;
};

// One static table, never changed, so pointers into its rows stay valid for the whole run.
const std::vector<AliasRow>& AliasRows() {
    static const std::vector<AliasRow> rows{
        {{"MS Gothic", "ＭＳ ゴシック"}, {"IPAGothic", "Noto Sans Mono CJK JP"}},
        {{"MS PGothic", "ＭＳ Ｐゴシック", "MS UI Gothic", "Meiryo", "メイリオ", "Meiryo UI",
          "Yu Gothic", "游ゴシック", "Yu Gothic UI", "Yu Gothic Medium", "游ゴシック Medium"},
         {"IPAPGothic", "Noto Sans CJK JP"}},
        {{"MS Mincho", "ＭＳ 明朝"}, {"IPAMincho", "Noto Serif CJK JP"}},
        {{"MS PMincho", "ＭＳ Ｐ明朝", "Yu Mincho", "游明朝"}, {"IPAPMincho", "Noto Serif CJK JP"}},
        {{"Malgun Gothic", "맑은 고딕", "Gulim", "굴림", "Dotum", "돋움"},
         {"NanumGothic", "Noto Sans CJK KR"}},
        {{"Batang", "바탕", "Gungsuh", "궁서"}, {"NanumMyeongjo", "Noto Serif CJK KR"}},
        {{"Microsoft JhengHei", "微軟正黑體"}, {"Noto Sans CJK TC", "AR PL UMing TW"}},
        {{"PMingLiu", "新細明體", "MingLiU", "細明體"}, {"AR PL UMing TW", "Noto Serif CJK TC"}},
        {{"Microsoft YaHei", "微软雅黑", "SimHei", "黑体"},
         {"Noto Sans CJK SC", "WenQuanYi Zen Hei"}},
        {{"SimSun", "宋体", "NSimSun", "新宋体", "SimSun-ExtB", "中易宋体"},
         {"AR PL UMing CN", "Noto Serif CJK SC"}},
        {{"KaiTi", "楷体"}, {"AR PL UKai CN", "Noto Serif CJK SC"}},
        {{"Arial", "Tahoma", "Segoe UI", "Verdana", "MS Sans Serif", "Microsoft Sans Serif",
          "System"},
         {"Liberation Sans", "DejaVu Sans"}},
        {{"Times New Roman", "MS Serif", "Georgia"}, {"Liberation Serif", "DejaVu Serif"}},
        {{"Courier New", "Courier", "Consolas", "Lucida Console"},
         {"Liberation Mono", "DejaVu Sans Mono"}},
    };
    return rows;
}

const std::map<std::string, const std::vector<std::string>*>& AliasIndex() {
    // Built on first use. Every Windows name of a row points at that row's one standIns vector.
    static const auto index = [] {
        std::map<std::string, const std::vector<std::string>*> built;
        for (const AliasRow& row : AliasRows()) {
            for (const std::string& face : row.windowsFaces) {
                built[Folded(face)] = &row.standIns;
            }
        }
        return built;
    }();
    return index;
}

} // namespace

const std::vector<std::string>& StandInFacesOf(const std::string& face) {
    // A static empty vector, so the returned reference stays valid for unknown faces too.
    static const std::vector<std::string> none;
    // "arial" folds to the key of "Arial" and finds {"Liberation Sans", "DejaVu Sans"}.
    const auto found = AliasIndex().find(Folded(face));
    return found == AliasIndex().end() ? none : *found->second;
}

} // namespace platform
