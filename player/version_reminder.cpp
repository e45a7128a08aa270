// The version reminder's dates and question.
#include "version_reminder.h"

#include <cstdio>
#include <ctime>

#include "texts.h"

namespace quor::player {

Date Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string FormatDate(const Date& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%04i-%02i-%02i", d.year, d.month, d.day);
  return text;
}

// January becomes November of the previous year; the day number is kept as it is.
Date TwoMonthsBefore(const Date& d) {
  Date e = d;
  e.month -= 2;
  if (e.month < 1) {
    e.month += 12;
    e.year -= 1;
  }
  return e;
}

// Below day 8 the date moves into the previous month, with 7 taken off the day count: 3 March
// gives 26 February, and 3 January gives 26 December of the previous year.
Date WeekBefore(const Date& d) {
  if (d.day >= 8) return {d.year, d.month, d.day - 7};
  Date e{d.year, d.month - 1, d.day + 23};
  if (e.month < 1) {
    e.month = 12;
    e.year -= 1;
  }
  return e;
}

std::string WebRoot() {
#ifdef QUOR_WEB_ROOT
  return QUOR_WEB_ROOT;
#else
  return "https://quor.example.invalid";
#endif
}

bool RunVersionReminder(const Date& today, const Profile& profile, const ReminderActions& actions) {
  // The dates compare as zero-padded "YYYY-MM-DD" strings, which sort the same way as the dates
  // themselves. No reminder is shown until the build is more than two months old.
  if (!(std::string(kBuildDate) < FormatDate(TwoMonthsBefore(today)))) return false;
  const std::string last = profile.Read(kProfileSection, "LastVersionCheckDate", kBuildDate, 15);
  if (!(last < FormatDate(WeekBefore(today)))) return false;
  const std::string date = FormatDate(today);
  // The date is saved before asking, so answering No also holds the question off for another week.
  profile.Write(kProfileSection, "LastVersionCheckDate", date);
  if (!actions.ask(kVersionCaption, kVersionQuestion)) return false;
  actions.openUrl(WebRoot() + kVersionQuery);
  actions.sleep(250);
  profile.Write(kProfileSection, "LastVersionCheckDate", date);
  return true;
}

}  // namespace quor::player
