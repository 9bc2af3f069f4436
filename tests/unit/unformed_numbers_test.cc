// The numbers the screen forms only when something reads it leave the screen exactly as
// numbers formed as they are written: random sequences of writes of numbers, texts and
// control codes, cursor moves, colours and clears, read at random moments.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "support/scripted_console.h"

namespace {

// Hears of no change after the first, so that nothing but the test reads the screen.
struct DeafConsole : ScriptedConsole {
  int screen_changed(const TextScreen&) override { return INT_MAX; }
};

// Everything a screen holds, as bytes.
std::string state_of(const TextScreen& s) {
  std::string state(reinterpret_cast<const char*>(s.codes), sizeof s.codes);
  state.append(reinterpret_cast<const char*>(s.attributes), sizeof s.attributes);
  state += std::to_string(s.current_attribute) + "/" + std::to_string(s.cursor_row) + "/" +
           std::to_string(s.cursor_column) + "/" + std::to_string(s.cleared);
  return state;
}

// Numbers near the places where a form changes its length or its kind, and any number
// below such a place, so that every digit comes at every place of every length.
std::int64_t some_whole_number(std::mt19937_64& random) {
  std::int64_t power = 1;
  for (int digits = static_cast<int>(random() % 17); digits > 0; --digits) power *= 10;
  std::int64_t near = random() % 2 == 0
                          ? power + static_cast<std::int64_t>(random() % 5) - 2
                          : static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(power));
  return random() % 4 == 0 ? -near : near;
}

double some_number(std::mt19937_64& random) {
  switch (random() % 4) {
    case 0:
      return static_cast<double>(some_whole_number(random));
    case 1:
      return static_cast<double>(some_whole_number(random)) + 0.5;
    case 2:
      return random() % 2 == 0 ? -0.0 : 1e15 + static_cast<double>(random() % 3) - 1;
    default:
      return std::ldexp(static_cast<double>(random() % 1000), static_cast<int>(random() % 80) - 40);
  }
}

// Runs `steps` random screen operations from `seed`, the numbers formed at once or not,
// and returns the screen as read at each of the reads among them and at the end.
std::vector<std::string> run_steps(std::uint64_t seed, int steps, bool at_once) {
  DeafConsole console;
  ConsoleInUse in_use(console);
  form_numbers_at_once(at_once);
  std::mt19937_64 random(seed);
  std::vector<std::string> reads;
  // A few places the numbers come back to, as the record loop's do.
  const int rows[] = {12, 16, 24, 25};
  const char* texts[] = {"FILE LENGTH", "AB", "\r", "\t", "x\x0c", "\x1d\x1d", "\x1c", "\n"};
  for (int step = 0; step < steps; ++step) {
    switch (random() % 9) {
      case 0:
        move_cursor(rows[random() % 4], 1 + static_cast<int>(random() % 80));
        break;
      case 1:
      case 2:
        write_whole_number(some_whole_number(random));
        break;
      case 3:
        write_number(some_number(random));
        break;
      case 4:
        write_text(texts[random() % 8]);
        break;
      case 5:
        end_line();
        break;
      case 6:
        set_colour(static_cast<int>(random() % 32), static_cast<int>(random() % 16),
                   COLOUR_FOREGROUND_GIVEN | COLOUR_BACKGROUND_GIVEN);
        break;
      case 7:
        if (random() % 8 == 0) clear_screen();
        break;
      default:
        if (random() % 4 == 0) reads.push_back(state_of(the_screen()));
    }
  }
  reads.push_back(state_of(the_screen()));
  form_numbers_at_once(false);
  return reads;
}

}  // namespace

TEST(UnformedNumbers, LeaveTheScreenAsNumbersFormedAtOnce) {
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    std::vector<std::string> formed = run_steps(seed, 200, true);
    std::vector<std::string> unformed = run_steps(seed, 200, false);
    ASSERT_EQ(formed.size(), unformed.size());
    for (std::size_t i = 0; i < formed.size(); ++i) {
      ASSERT_TRUE(formed[i] == unformed[i]) << "seed " << seed << ", read " << i;
    }
  }
}
