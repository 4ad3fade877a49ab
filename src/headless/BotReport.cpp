/*
 * Judges the results of a bot run against the reference curve and writes them out as a text table
 * or as CSV. CurveDeviations turns each curve point that was reached, or whose target has passed,
 * into a ratio and a verdict. Table prints those verdicts beside the reached ages, then the foods,
 * the samples and the totals. Csv writes the samples alone, and WriteCsv stores that text in a
 * file. Nothing here changes the report, so its fields must be filled in beforehand.
 */
#include "headless/BotReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/AtomicFile.h"
#include "gameplay/Tools.h"

namespace nomlet {

namespace fs = std::filesystem;

namespace {

// Fractions of a second are dropped. From one day up the seconds give way to a day count: 3725
// gives "1:02:05", 90061 gives "1d 01:01".
std::string Clock(double seconds) {
    const long long s = static_cast<long long>(seconds);
    char buf[32];
    if (s >= 86400) {
        std::snprintf(buf, sizeof buf, "%lldd %02lld:%02lld", s / 86400, s % 86400 / 3600, s % 3600 / 60);
    } else {
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s % 3600 / 60, s % 60);
    }
    return buf;
}

// A text longer than its column is kept whole and pushes the rest of its row to the right.
std::string Pad(std::string text, size_t width) {
    // Widths count bytes; the report's texts are ASCII.
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// The marks of a milestone outside the curve's tolerance.
constexpr const char* kEarlyMark = "<< EARLY, outside the tolerance";
constexpr const char* kLateMark = "<< LATE, outside the tolerance";

std::string Fixed(double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

} // namespace

// Entries follow the order of the curve. A point yields none while its age is unreached and its
// target has not passed, so a short run is not blamed for later ages. Targets read by BotCurve are
// above zero, which keeps the divisions below defined.
std::vector<BotReport::Deviation> BotReport::CurveDeviations() const {
    std::vector<Deviation> out;
    // Play time comes from the last sample, so play after that sample does not count towards an
    // overdue minute target.
    const double playedMinutes = samples.empty() ? 0 : samples.back().playTime / 60;
    // The calendar day the run ended on; an age is overdue only once its whole day range is over.
    const int lastDay = endDay;
    for (const CurvePoint& point : curve) {
        Deviation d;
        d.age = point.age;
        d.target = BotCurve::Describe(point);
        auto it = ages.find(point.age);
        if (point.playMinutes) {
            if (it != ages.end()) {
                const double minutes = it->second.playTime / 60;
                d.ratio = minutes / *point.playMinutes;
                d.actual = Fixed(minutes, 1) + " min of play";
                // For a target of 10 min, an age reached at 16 min has ratio 1.6 and is outside,
                // being 6 min off; one reached at 5 min is just within.
                d.withinTolerance = std::abs(minutes - *point.playMinutes) <= kToleranceMinutes;
            } else if (playedMinutes > *point.playMinutes) {
                // The run length stands in for the missing time. With a target of 10 min, 12 min
                // played gives ratio 1.2, still within tolerance; beyond 15 min it is outside.
                d.reached = false;
                d.ratio = playedMinutes / *point.playMinutes;
                d.actual = "not in " + Fixed(playedMinutes, 0) + " min of play";
                d.withinTolerance = playedMinutes <= *point.playMinutes + kToleranceMinutes;
            } else {
                continue;
            }
        } else {
            // The ratio is taken from the middle of the range, the tolerance from its ends. "day
            // 4-5" has middle 4.5 and accepts 3 to 6.25, so day 3 (ratio 0.67) and day 6 pass,
            // while day 7 is late.
            const double middle = (point.dayFrom + point.dayTo) / 2.0;
            const double earliest = point.dayFrom * (1 - kToleranceShare);
            const double latest = point.dayTo * (1 + kToleranceShare);
            if (it != ages.end()) {
                d.ratio = it->second.day / middle;
                d.actual = "day " + std::to_string(it->second.day);
                d.withinTolerance = it->second.day >= earliest && it->second.day <= latest;
            } else if (lastDay > point.dayTo) {
                // For "day 4-5" a run ending on day 6 lists the age as unreached but within
                // tolerance; one ending on day 7 puts it outside.
                d.reached = false;
                d.ratio = lastDay / middle;
                d.actual = "not by day " + std::to_string(lastDay);
                d.withinTolerance = lastDay <= latest;
            } else {
                continue;
            }
        }
        out.push_back(d);
    }
    return out;
}

std::string BotReport::Table() const {
    std::ostringstream out;
    const double played = samples.empty() ? 0 : samples.back().playTime;
    out << "Balance bot: profile " << profile << ", " << Clock(seconds) << " of game clock (" << Clock(played)
        << " played), seed " << seed << "\n\n";

    out << "Ages reached\n";
    out << "  " << Pad("age", 6) << Pad("at", 14) << Pad("day", 5) << Pad("played", 10) << Pad("curve", 18) << Pad("ratio", 7)
        << "\n";
    const auto deviations = CurveDeviations();
    for (const auto& [age, when] : ages) {
        std::string curveText, ratio, mark;
        // An age without a curve point leaves the curve, ratio and mark columns blank.
        for (const auto& d : deviations) {
            if (d.age == age) {
                curveText = d.target;
                ratio = Fixed(d.ratio, 2);
                // The ratio alone tells early from late: a milestone outside the tolerance lies
                // before the first day or after the last, hence on that side of the middle, and a
                // minute target is then missed by more than 5 min.
                if (!d.withinTolerance) mark = d.ratio < 1 ? kEarlyMark : kLateMark;
            }
        }
        out << "  " << Pad(std::to_string(age), 6) << Pad(Clock(when.time), 14) << Pad(std::to_string(when.day), 5)
            << Pad(Clock(when.playTime), 10) << Pad(curveText, 18) << Pad(ratio, 7) << mark << "\n";
    }
    // Unreached ages follow the reached ones. Their text takes 29 characters, the width of the
    // "at", "day" and "played" columns together (14 + 5 + 10). The ">" says that the ratio can
    // only grow, and the mark can only be late.
    for (const auto& d : deviations) {
        if (!d.reached) {
            out << "  " << Pad(std::to_string(d.age), 6) << Pad(d.actual, 29) << Pad(d.target, 18) << Pad(">" + Fixed(d.ratio, 2), 7)
                << (d.withinTolerance ? "" : kLateMark) << "\n";
        }
    }
    std::string outside;
    // The first age outside opens the bracket and later ones add a comma, giving " (ages 3, 5)";
    // with none the text stays empty.
    for (const auto& d : deviations) {
        if (!d.withinTolerance) outside += (outside.empty() ? " (ages " : ", ") + std::to_string(d.age);
    }
    if (!outside.empty()) outside += ")";
    // The total counts the judged milestones only, not points still to come. The 5 min and 25 %
    // are written out here, so they must change together with kToleranceMinutes and
    // kToleranceShare.
    out << "  Curve: " << std::count_if(deviations.begin(), deviations.end(), [](const Deviation& d) { return !d.withinTolerance; })
        << " of " << deviations.size() << " milestones outside the tolerance (5 min of play for a minute target, 25 % for a day target)"
        << outside << "\n";

    out << "\nFoods unlocked\n";
    out << "  " << Pad("food", 6) << Pad("at", 14) << Pad("day", 5) << "played\n";
    for (const auto& [food, when] : foods) {
        out << "  " << Pad(std::to_string(food), 6) << Pad(Clock(when.time), 14) << Pad(std::to_string(when.day), 5)
            << Clock(when.playTime) << "\n";
    }

    out << "\nGold per minute of play\n";
    out << "  " << Pad("at", 14) << Pad("played", 10) << Pad("age", 5) << Pad("food", 6) << Pad("levels", 8)
        << Pad("gold/min", 11) << Pad("gold", 10) << Pad("diamonds", 10) << "coupons\n";
    // A NaN rate marks a sample with no play since the one before; it prints as "-" because it is
    // not a rate of zero.
    for (const BotSample& s : samples) {
        out << "  " << Pad(Clock(s.time), 14) << Pad(Clock(s.playTime), 10) << Pad(std::to_string(s.age), 5)
            << Pad(std::to_string(s.unlockFood), 6) << Pad(std::to_string(s.attributeLevels), 8)
            << Pad(std::isnan(s.goldPerMinute) ? "-" : Tools::AmountToString(s.goldPerMinute), 11) << Pad(Tools::AmountToString(s.gold), 10)
            << Pad(std::to_string(s.diamonds), 10) << s.adCoupons << "\n";
    }

    // The bracket is left out when no upgrade was recorded for the wait.
    out << "\nLongest wait for an affordable upgrade: " << Clock(longestWait) << " of play";
    if (!longestWaitFor.empty()) out << " (for " << longestWaitFor << ", ended at " << Clock(longestWaitAt) << " played)";
    out << "\n";
    out << "Upgrades bought " << upgradesBought << ", challenges won " << challengesWon << " and lost " << challengesLost
        << ", chests opened " << chestsOpened << ", adverts watched " << advertsWatched << "\n";
    out << "Gold earned in play " << Tools::AmountToString(playGold) << ", offline gold " << Tools::AmountToString(offlineGold) << "\n";
    return out.str();
}

std::string BotReport::Csv() const {
    std::ostringstream out;
    // The names must keep the order of the cells written below. Gold is written as plain numbers,
    // not as shortened amounts like "1.2k", and a NaN rate becomes an empty cell.
    out << "time_s,play_s,age,unlock_food,attribute_levels,gold,gold_per_min,diamonds,ad_coupons\n";
    out.precision(17);
    for (const BotSample& s : samples) {
        out << Fixed(s.time, 1) << "," << Fixed(s.playTime, 1) << "," << s.age << "," << s.unlockFood << ","
            << s.attributeLevels << "," << Fixed(s.gold, 2) << "," << (std::isnan(s.goldPerMinute) ? "" : Fixed(s.goldPerMinute, 2)) << "," << s.diamonds << ","
            << s.adCoupons << "\n";
    }
    return out.str();
}

Status BotReport::WriteCsv(const fs::path& file) const {
    const std::string text = Csv();
    if (Status written = WriteFileAtomically(file, text, FileMode::Shared); !written) {
        return MakeError("csv: " + written.message());
    }
    return Status::Ok();
}

} // namespace nomlet
