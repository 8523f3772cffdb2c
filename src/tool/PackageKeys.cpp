/*
 * Binds each scalar package key to a member of RecordConfig through a pointer-to-member, builds
 * that table once, and indexes it by folded key so lookups ignore the case of A to Z. scalars()
 * owns the vector for the whole run. scalar() keeps pointers into that vector, and they stay valid
 * because the vector is never changed after it is built. folded() is the one case rule shared by
 * the index and by the code that calls it.
 */
#include "PackageKeys.h"

#include <map>

namespace {

// Wraps a pointer-to-member as a LineField whose accessor returns the address of that member in
// whichever RecordConfig it is given. The member's type T decides which alternative of
// LineField::Ref the pointer converts to.
template <typename T> LineField field(const char* name, T RecordConfig::*member)
{
    return {QString::fromUtf8(name),
            [member](RecordConfig& c) -> LineField::Ref { return &(c.*member); }};
}

} // namespace

const std::vector<LineField>& PackageKeys::scalars()
{
    using C = RecordConfig;
    // A function-local static is built on the first call, and the language makes that build
    // thread-safe. It is never modified afterwards, so the addresses of its elements are stable.
    static const std::vector<LineField> fields = {
        field("scriptPath", &C::scriptPath),
        field("resultPath", &C::resultPath),
        field("lanCode", &C::lanCode),
        field("CoolEditPath", &C::CoolEditPath),
        field("ASIODriverName", &C::ASIODriverName),
        field("sampleRate", &C::sampleRate),
        field("carName", &C::carName),
        field("recordPlace", &C::recordPlace),
        field("EXN", &C::EXN),
        field("REP", &C::REP),
        field("PersonCode", &C::PersonCode),
        field("tel", &C::tel),
        field("addr", &C::addr),
        field("NCH", &C::NCH),
        field("LHD", &C::LHD),
        field("lockPassword", &C::lockPassword),
        field("headSilence", &C::headSilence),
        field("tailSilence", &C::tailSilence),
        field("minLength", &C::minLength),
        field("splib_winSize", &C::splib_winSize),
        field("splib_clipMethod", &C::splib_clipMethod),
        field("splib_clipThreshold", &C::splib_clipThreshold),
        field("snrMethod", &C::snrMethod),
        field("splib_snrThreshold", &C::splib_snrThreshold),
        field("upperbound", &C::upperbound),
        field("lowerbound", &C::lowerbound),
        field("upperThreshold", &C::upperThreshold),
        field("lowerThreshold", &C::lowerThreshold),
        field("checkMask", &C::checkMask),
        field("isAutoScroll", &C::isAutoScroll),
        field("autoScrollInterval", &C::autoScrollInterval),
        field("hideAnswer", &C::hideAnswer),
        field("showMode", &C::showMode),
        field("ftpEnabled", &C::ftpEnabled),
        field("ftpHost", &C::ftpHost),
        field("ftpPort", &C::ftpPort),
        field("ftpUser", &C::ftpUser),
        field("ftpPass", &C::ftpPass),
        field("ftpRemoteDir", &C::ftpRemoteDir),
        field("ftpPassive", &C::ftpPassive),
        field("project_no", &C::project_no),
        field("logHost", &C::logHost),
        field("logPort", &C::logPort),
        field("usrHost", &C::usrHost),
        field("usrPort", &C::usrPort),
        field("pronoucerPath", &C::pronoucerPath),
        field("vadEnabled", &C::vadEnabled),
        field("vadMode", &C::vadMode),
        field("vadMinCount", &C::vadMinCount),
        field("vadMaxCount", &C::vadMaxCount),
        field("vadMinLength", &C::vadMinLength),
        field("vadMaxLength", &C::vadMaxLength),
        field("monitorLogin", &C::monitorLogin),
        field("manualPause", &C::manualPause),
        field("manualPauseLength", &C::manualPauseLength),
    };
    return fields;
}

const LineField* PackageKeys::scalar(QStringView key)
{
    // Built once from scalars(), and the stored pointers point into that static vector. If two
    // names folded to the same key, map[] would keep only the later one.
    static const std::map<QString, const LineField*> byKey = [] {
        std::map<QString, const LineField*> map;
        for (const LineField& f : scalars())
            map[folded(f.name)] = &f;
        return map;
    }();
    // The argument is folded the same way, so "SampleRate" and "samplerate" both find sampleRate.
    // An unknown key gives nullptr.
    const auto it = byKey.find(folded(key));
    return it == byKey.end() ? nullptr : it->second;
}

// Lower-cases only ASCII A to Z by adding the fixed distance from 'A' to 'a', so 'Q' (0x51)
// becomes 'q' (0x71). Every other character, including non-ASCII letters, is kept, so the result
// does not depend on the locale.
QString PackageKeys::folded(QStringView key)
{
    QString out = key.toString();
    for (QChar& c : out) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return out;
}
