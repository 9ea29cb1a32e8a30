// A named logger for every class: five levels, one fixed line form "[TAG][Name]: message",
// switched globally by the settings. Lines go out whole through the engine's log channel
// (console and the log file of this start); Log keeps no file or buffer of its own.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "Engine/Core/ErrorCode.h"
#include "Util/ToText.h"

using Engine::ErrorCode;

namespace LogDetail {
// Reals inside a formatted line keep the game's text form for "{}" and obey a given spec
// ("{:.2f}"); values fmt cannot print go through ToText.
template <class Real>
struct RealArg {
    Real value;
};
template <class T>
using Plain = std::remove_cvref_t<T>;
template <class T>
using Arg = std::conditional_t<std::is_floating_point_v<Plain<T>>, RealArg<Plain<T>>,
                               std::conditional_t<fmt::is_formattable<Plain<T>>::value, Plain<T>, std::string>>;

template <class T>
decltype(auto) Convert(const T& value) {
    if constexpr (std::is_floating_point_v<T>) return RealArg<T>{value};
    else if constexpr (fmt::is_formattable<T>::value) return (value);
    else return ToText(value);
}
} // namespace LogDetail

template <class Real>
struct fmt::formatter<LogDetail::RealArg<Real>> : fmt::formatter<Real> {
    bool _Default = true;
    constexpr auto parse(fmt::format_parse_context& ctx) {
        _Default = ctx.begin() == ctx.end() || *ctx.begin() == '}';
        return fmt::formatter<Real>::parse(ctx);
    }
    template <class Context>
    auto format(const LogDetail::RealArg<Real>& arg, Context& ctx) const {
        if (_Default) {
            const std::string text = ToText(arg.value);
            return std::copy(text.begin(), text.end(), ctx.out());
        }
        return fmt::formatter<Real>::format(arg.value, ctx);
    }
};

class Log {
public:
    // The numbers are stored in the settings file (log_level).
    enum class Level { Trace = 0, Debug = 1, Info = 2, Warning = 3, Error = 4 };

    // Read by worker tasks too, hence atomics; written by the shell from the settings.
#ifdef CLATTERMOOR_DEVELOPER_BUILD
    static inline std::atomic<Level> LogLevel{Level::Debug};
#else
    static inline std::atomic<Level> LogLevel{Level::Info};
#endif
    static inline std::atomic<bool> Enabled{true};

    // The engine's log files lie here, inside the user data folder.
    static constexpr std::string_view Directory = "logs/";

    static constexpr std::string_view c_ErrFormattedString = "[ERR]";
    static constexpr std::string_view c_WrnFormattedString = "[WRN]";
    static constexpr std::string_view c_InfFormattedString = "[INF]";
    static constexpr std::string_view c_DbgFormattedString = "[DBG]";
    static constexpr std::string_view c_TrcFormattedString = "[TRC]";

    explicit Log(std::string_view name);

    // True when a line of this level would be written; lets a caller skip building a costly
    // message. The format overloads below check it themselves.
    static bool IsEnabled(Level level) {
        return Enabled.load(std::memory_order_relaxed) &&
               static_cast<int>(level) >= static_cast<int>(LogLevel.load(std::memory_order_relaxed));
    }

    template <class T> void Error(const T& msg) const { WriteValue(Level::Error, msg); }
    template <class T> void Warn(const T& msg) const { WriteValue(Level::Warning, msg); }
    template <class T> void Info(const T& msg) const { WriteValue(Level::Info, msg); }
    template <class T> void Debug(const T& msg) const { WriteValue(Level::Debug, msg); }
    template <class T> void Trace(const T& msg) const { WriteValue(Level::Trace, msg); }

    // fmt-style lines: log.Error("Can't open {}: {}", path, text). Nothing is formatted when
    // the level is filtered out.
    template <class A, class... Args>
    void Error(fmt::format_string<LogDetail::Arg<A>, LogDetail::Arg<Args>...> f, A&& a, Args&&... args) const {
        WriteFormatted(Level::Error, fmt::string_view(f), a, args...);
    }
    template <class A, class... Args>
    void Warn(fmt::format_string<LogDetail::Arg<A>, LogDetail::Arg<Args>...> f, A&& a, Args&&... args) const {
        WriteFormatted(Level::Warning, fmt::string_view(f), a, args...);
    }
    template <class A, class... Args>
    void Info(fmt::format_string<LogDetail::Arg<A>, LogDetail::Arg<Args>...> f, A&& a, Args&&... args) const {
        WriteFormatted(Level::Info, fmt::string_view(f), a, args...);
    }
    template <class A, class... Args>
    void Debug(fmt::format_string<LogDetail::Arg<A>, LogDetail::Arg<Args>...> f, A&& a, Args&&... args) const {
        WriteFormatted(Level::Debug, fmt::string_view(f), a, args...);
    }
    template <class A, class... Args>
    void Trace(fmt::format_string<LogDetail::Arg<A>, LogDetail::Arg<Args>...> f, A&& a, Args&&... args) const {
        WriteFormatted(Level::Trace, fmt::string_view(f), a, args...);
    }

    static std::string_view ErrorCodeToString(ErrorCode err);

    const std::string& GetName() const { return m_Name; }

private:
    std::string m_Name; // "[Name]: "

    template <class T>
    void WriteValue(Level level, const T& msg) const {
        if (!IsEnabled(level)) return;
        if constexpr (std::is_convertible_v<const T&, std::string_view>) Write(level, std::string_view(msg));
        else Write(level, ToText(msg));
    }

    template <class... Args>
    void WriteFormatted(Level level, fmt::string_view format, const Args&... args) const {
        if (!IsEnabled(level)) return;
        Write(level, fmt::vformat(format, fmt::make_format_args(LogDetail::Convert(args)...)));
    }

    void Write(Level level, std::string_view message) const;
};
