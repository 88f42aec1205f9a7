// The live panel's message handling: every kind of message reaches the
// gauges as the script commands would send it, and a refused message says
// why and changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "host/live/live_session.h"
#include "host/script/commands.h"
#include "tests/support/bench_script.h"

namespace fs = std::filesystem;
using namespace bench;
using nlohmann::json;

namespace {

// Starts panel sessions from a small script or a panel.cfg, feeds them JSON messages through
// handle(), and compares the reply with what changed in the host: events, token values, windows,
// log lines and the state JSON. The events are read by draining the host's list, so a comparison
// covers only what happened since the last drain, and a test that forgets to drain sees older
// events too. Held buttons, gauge reads and redrawn pictures depend on frames, which the tests run
// by hand with frame(). The script-based tests share a fixture; the panel.cfg ones build their own
// session.
std::vector<std::pair<uint32_t, uint32_t>> take_events(Host& host) {
  std::vector<std::pair<uint32_t, uint32_t>> got;
  for (const auto& e : host.events()) got.push_back({e.id, e.argument});
  host.events().clear();
  return got;
}

json reply_of(const LiveReply& r) { return json::parse(r.body); }

// The folder is declared before the session, so the session is destroyed first, while the setup
// file it was started from still exists.
class LiveTest : public testing::Test {
 protected:
  // Runs once for the fixture's tests. The LivePanel tests don't use the fixture, so each of them
  // registers the commands itself.
  static void SetUpTestSuite() { register_bench_commands(); }

  // A failed ASSERT here returns from start() only; the calling test carries on with a session
  // that did not start.
  void start(const std::string& setup) {
    LiveOptions options;
    options.run.modules_dir = TEST_MODULES_DIR;
    options.setup = folder.write("setup.bench", setup).string();
    session = std::make_unique<LiveSession>(options);
    std::string error;
    ASSERT_TRUE(session->start(&error)) << error;
    // Throws away the events raised by the setup script, so a test's first take_events() holds
    // only what its own messages caused.
    take_events(session->host());
  }
  // Takes a json value, so it can only carry well-formed JSON. Tests of broken text call handle()
  // directly.
  LiveReply send(const json& m) { return session->handle(m.dump()); }

  bench_test::ScriptFolder folder;
  std::unique_ptr<LiveSession> session;
};

TEST_F(LiveTest, PressesReachTheAreasAsClicksDo) {
  start("module bench_test_gauges\nplace SWITCH on 30\npanel open 30\n");
  struct Case {
    json message;
    std::vector<std::pair<uint32_t, uint32_t>> events;
  };
  // A press at 3,4 arrives as 0x30004: x in the upper 16 bits, y in the lower 16. With "second"
  // set the first event is 7002 with argument 0 instead of 7001, while the mouse event 7100 still
  // carries the button's flag. A press that no area takes is still answered with 200, only without
  // events.
  const Case cases[] = {
      {{{"kind", "press"}, {"gauge", "SWITCH"}, {"x", 3}, {"y", 4}, {"button", "left"}},
       {{7001, 0x30004}, {7100, gf::kLeftClick}}},
      {{{"kind", "press"}, {"gauge", "SWITCH"}, {"x", 3}, {"y", 4}, {"button", "right"}},
       {{7001, 0x30004}, {7100, gf::kRightClick}}},
      {{{"kind", "press"},
        {"gauge", "SWITCH"},
        {"x", 3},
        {"y", 4},
        {"button", "right"},
        {"second", true}},
       {{7002, 0}, {7100, gf::kRightClick}}},
      // The inner parent's own key-event area takes the left button only.
      {{{"kind", "press"}, {"gauge", "SWITCH"}, {"x", 20}, {"y", 40}, {"button", "left"}},
       {{65571, 0}}},
      {{{"kind", "press"}, {"gauge", "SWITCH"}, {"x", 20}, {"y", 40}, {"button", "right"}}, {}},
  };
  for (const Case& c : cases) {
    LiveReply r = send(c.message);
    EXPECT_EQ(r.status, 200) << c.message << " " << r.body;
    // The vectors are compared whole, so the order matters: the key event comes before 7100.
    EXPECT_EQ(take_events(session->host()), c.events) << c.message;
    // Frees the button before the next press. It comes after the drain, so an event raised by the
    // release would turn up in the next case and fail it.
    send({{"kind", "release"}});
  }
  // The token is read once, after all five presses, so this checks their combined result and not
  // one press.
  EXPECT_EQ(session->host().aircraft().get(742), 1.0);
}

TEST_F(LiveTest, AHeldButtonRepeatsEveryFrameUntilReleased) {
  start("module bench_test_gauges\nplace SWITCH on 30\npanel open 30\n");
  // This press is the first of the three expected calls; the two frames below add one each.
  ASSERT_EQ(send({{"kind", "press"}, {"gauge", "SWITCH"}, {"x", 35}, {"y", 35}, {"button", "left"}})
                .status,
            200);
  session->frame();
  session->frame();
  // The press was at 35,35 but the argument packs 5,5 (5 << 16 | 5 = 0x50005), so the reported
  // point is 30 less on each axis than the one sent.
  std::vector<std::pair<uint32_t, uint32_t>> three(3, {7003, 0x50005});
  auto got = take_events(session->host());
  std::vector<std::pair<uint32_t, uint32_t>> want;
  // Each repeat raises both events again, so the expected list alternates 7003, 7100, 7003, 7100
  // and so on, six entries in all.
  for (auto& e : three) {
    want.push_back(e);
    want.push_back({7100, gf::kLeftClick});
  }
  EXPECT_EQ(got, want);
  EXPECT_TRUE(reply_of(send({{"kind", "release"}}))["released"].get<bool>());
  // One more frame after the release must add nothing, which shows that the release ended the
  // repeat and not merely the press message.
  session->frame();
  EXPECT_TRUE(take_events(session->host()).empty());

  // Without the repeat bit a held button is one call.
  send({{"kind", "press"}, {"gauge", "SWITCH"}, {"x", 3}, {"y", 4}, {"button", "left"}});
  session->frame();
  // The two events are the press's own pair, 7001 and 7100; a repeat in the frame would have made
  // four.
  EXPECT_EQ(take_events(session->host()).size(), 2u);
}

TEST_F(LiveTest, MovesWhilePressedDragInsideAndLeaveOutside) {
  start("module bench_test_gauges\nplace LEVER on 30\npanel open 30\n");
  send({{"kind", "press"}, {"gauge", "LEVER"}, {"x", 10}, {"y", 10}, {"button", "left"}});
  // Drops the press's own events, so the counts below belong to the moves alone.
  take_events(session->host());
  EXPECT_TRUE(
      reply_of(send({{"kind", "move"}, {"gauge", "LEVER"}, {"x", 10}, {"y", 30}}))["dragging"]
          .get<bool>());
  auto inside = take_events(session->host());
  // Must stop the test on a wrong count, since the next line indexes the second entry. That entry
  // carries the mouse flag, as 7100 does for a press.
  ASSERT_EQ(inside.size(), 2u);
  EXPECT_EQ(inside[1].second, gf::kDragMove);
  // Only y changes, from 30 to 200, which takes the pointer out of the area. The held button still
  // gets an event, but with the leave flag in place of the drag flag.
  send({{"kind", "move"}, {"gauge", "LEVER"}, {"x", 10}, {"y", 200}});
  auto outside = take_events(session->host());
  ASSERT_EQ(outside.size(), 2u);
  EXPECT_EQ(outside[1].second, gf::kDragLeave);
  send({{"kind", "release"}});
  // After the release a move is only a look.
  EXPECT_FALSE(
      reply_of(send({{"kind", "move"}, {"gauge", "LEVER"}, {"x", 10}, {"y", 40}}))["dragging"]
          .get<bool>());
  EXPECT_TRUE(take_events(session->host()).empty());
}

TEST_F(LiveTest, WindowsTokensKeysTypingAndFlight) {
  start(
      "module bench_test_gauges\nplace SWITCH on 30\nplace SWITCH on 31 as OTHER\n"
      "panel open 30\n");
  Host& host = session->host();
  // The setup opens window 30 only, so 31 starts closed. Opening it and then toggling must leave
  // it closed, which is what the toggle's reply reports.
  EXPECT_EQ(send({{"kind", "window"}, {"op", "open"}, {"id", 31}}).status, 200);
  EXPECT_TRUE(host.window(31).open);
  EXPECT_FALSE(
      reply_of(send({{"kind", "window"}, {"op", "toggle"}, {"id", 31}}))["open"].get<bool>());

  EXPECT_EQ(send({{"kind", "token"}, {"token", 132}, {"value", 4}}).status, 200);
  // Read before any frame runs: the message writes the token straight into the aircraft.
  EXPECT_EQ(host.aircraft().get(132), 4.0);
  session->frame();
  // The gauge reads it at the next frame, and its tooltip follows.
  json state = json::parse(session->state_json());
  // Stays false both when token 132 is not listed and when it is listed with another value, so the
  // one check below covers both.
  bool listed = false;
  for (const auto& t : state["tokens"])
    if (t["token"] == 132) listed = t["value"] == 4.0;
  EXPECT_TRUE(listed) << state["tokens"];
  json pointer = reply_of(send({{"kind", "pointer"}, {"window", 30}, {"x", 1}, {"y", 1}}));
  // The test gauges have no picture, so no window point finds them.
  EXPECT_TRUE(pointer["gauge"].is_null());

  EXPECT_EQ(send({{"kind", "key"}, {"vk", 0x11}, {"down", true}}).status, 200);
  EXPECT_EQ(send({{"kind", "key"}, {"vk", 0x11}, {"down", false}}).status, 200);
  EXPECT_EQ(send({{"kind", "type"}, {"text", "KSMO\r"}}).status, 200);
  // Targets need a flying aircraft; refused, they leave the log as it was.
  size_t log_before = session->log().lines().size();
  EXPECT_EQ(send({{"kind", "flight"}, {"heading", 90}}).status, 400);
  EXPECT_EQ(session->log().lines().size(), log_before);
  // Pausing needs no flying aircraft, unlike the heading target refused just above.
  EXPECT_EQ(send({{"kind", "flight"}, {"pause", true}}).status, 200);
  bool typed = false;
  // The search text has no closing quote, so the check does not depend on how the log writes the
  // carriage return after KSMO.
  for (const auto& l : session->log().lines()) typed |= l.find("typed \"KSMO") != std::string::npos;
  EXPECT_TRUE(typed);
}

TEST_F(LiveTest, FlightTargetsGoToTheFlyingAircraft) {
  start(
      "module bench_test_gauges\nplace SWITCH on 30\npanel open 30\n"
      "fly at 34 -118 altitude 2000 heading 0 speed 100\n");
  EXPECT_EQ(send({{"kind", "flight"}, {"heading", 90}, {"altitude", 3000}, {"speed", 120}}).status,
            200);
  // One message with three targets becomes three script rows, logged as altitude, heading, speed.
  // The setup's own fly row comes first because the log is read from its start.
  std::vector<std::string> flown;
  // Adding 2 skips the colon and space of ": fly ", so a line ending in ": fly heading 90" yields
  // "fly heading 90" without the prefix in front of it.
  for (const auto& l : session->log().lines())
    if (l.find(": fly ") != std::string::npos) flown.push_back(l.substr(l.find(": fly ") + 2));
  EXPECT_EQ(flown,
            (std::vector<std::string>{"fly at 34 -118 altitude 2000 heading 0 speed 100",
                                      "fly altitude 3000", "fly heading 90", "fly speed 120"}));
  // One bad target refuses the whole message.
  EXPECT_EQ(send({{"kind", "flight"}, {"heading", 180}, {"speed", -5}}).status, 400);
  // Counts the fly rows again: still four. The heading of 180 is acceptable by itself, so a
  // handler that applied targets one by one before checking them all would log a fifth.
  size_t after = 0;
  for (const auto& l : session->log().lines()) after += l.find(": fly ") != std::string::npos;
  EXPECT_EQ(after, flown.size());
}

TEST_F(LiveTest, EngineAndRadioWorldGoThroughTheirScriptRows) {
  start("module bench_test_gauges\nplace SWITCH on 30\npanel open 30\n");
  Aircraft& aircraft = session->host().aircraft();
  // The radio case below expects stations from this file, so a missing file stops the test here
  // with a clear cause.
  ASSERT_TRUE(fs::is_regular_file(fs::path(TEST_MODULES_DIR) / "navaids.csv"));
  struct Case {
    json message;
    bool engine, world;
    const char* logged;  // what the script row echoes
  };
  // The cases build on each other and must stay in this order: the engine goes on, the radio world
  // joins it, the engine goes off while the radio world stays, then both are off. This shows that
  // neither switch disturbs the other.
  const Case cases[] = {
      {{{"kind", "engine"}, {"on", true}}, true, false, ": engine on"},
      {{{"kind", "radio"}, {"world", true}}, true, true, "stations from navaids.csv"},
      {{{"kind", "engine"}, {"on", false}}, false, true, ": engine off"},
      {{{"kind", "radio"}, {"world", false}}, false, false, ": radio world off"},
  };
  for (const Case& c : cases) {
    // Marks the end of the log before the message, so a line from an earlier case can't satisfy
    // this one's search.
    size_t from = session->log().lines().size();
    LiveReply r = send(c.message);
    ASSERT_EQ(r.status, 200) << c.message << " " << r.body;
    EXPECT_EQ(aircraft.engine_runs(), c.engine) << c.message;
    EXPECT_EQ(aircraft.radio_world(), c.world) << c.message;
    // The page sees the aircraft through the state JSON, so the same two values are checked there
    // as well as on the aircraft.
    json flight = json::parse(session->state_json())["flight"];
    EXPECT_EQ(flight["engine"], c.engine);
    EXPECT_EQ(flight["radio_world"], c.world);
    bool logged = false;
    const auto& lines = session->log().lines();
    for (size_t i = from; i < lines.size(); ++i)
      logged |= lines[i].find(c.logged) != std::string::npos;
    EXPECT_TRUE(logged) << c.message;
    // The log names the file, never the bench's own folders.
    for (size_t i = from; i < lines.size(); ++i)
      EXPECT_EQ(lines[i].find(TEST_MODULES_DIR), std::string::npos) << lines[i];
  }
}

TEST_F(LiveTest, RefusedMessagesSayWhyAndChangeNothing) {
  start("module bench_test_gauges\nplace SWITCH on 30\nplace CLOSER on 31\npanel open 30\n");
  Host& host = session->host();
  // A known value other than the 5 or 1 that the refused token messages carry, so a write that
  // slipped through would show.
  host.aircraft().set(132, 2);
  // Raw strings, because several cases could not be built as json values: text that isn't JSON, or
  // 1e400, which overflows a double and fails in the parser as malformed. Two cases show the order
  // of checks: 300 letters are refused by the type message's own rule, while 20000 are refused as
  // too large. No aircraft flies here, yet speed 5000 is refused for its speed.
  const std::pair<std::string, std::string> cases[] = {
      {"not json", "malformed"},
      {"[1,2]", "malformed"},
      {"{\"x\":1}", "no kind"},
      {"{\"kind\":\"explode\"}", "unknown message kind"},
      {"{\"kind\":\"press\",\"gauge\":\"NOSUCH\",\"x\":1,\"y\":1,\"button\":\"left\"}",
       "unknown gauge"},
      {"{\"kind\":\"press\",\"gauge\":\"SWITCH\",\"x\":-1,\"y\":1,\"button\":\"left\"}",
       "point outside"},
      {"{\"kind\":\"press\",\"gauge\":\"SWITCH\",\"x\":1,\"y\":1,\"button\":\"middle\"}",
       "button left or right"},
      {"{\"kind\":\"press\",\"gauge\":\"CLOSER\",\"x\":1,\"y\":1,\"button\":\"left\"}",
       "which is closed"},
      {"{\"kind\":\"press\",\"gauge\":\"SWITCH\",\"x\":1.5,\"y\":1,\"button\":\"left\"}",
       "whole numbers"},
      {"{\"kind\":\"press\",\"window\":99,\"x\":1,\"y\":1,\"button\":\"left\"}", "unknown window"},
      {"{\"kind\":\"pointer\",\"window\":99,\"x\":1,\"y\":1}", "unknown window"},
      {"{\"kind\":\"window\",\"op\":\"open\",\"id\":99}", "unknown window"},
      {"{\"kind\":\"window\",\"op\":\"shut\",\"id\":31}", "open, close or toggle"},
      {"{\"kind\":\"key\",\"vk\":0,\"down\":true}", "vk 1..255"},
      {"{\"kind\":\"key\",\"vk\":300,\"down\":true}", "vk 1..255"},
      {"{\"kind\":\"key\",\"vk\":17,\"down\":1}", "down true or false"},
      {"{\"kind\":\"type\",\"text\":\"\"}", "type needs text"},
      {"{\"kind\":\"type\",\"text\":\"a\\u0001b\"}", "control character"},
      {"{\"kind\":\"type\",\"text\":\"" + std::string(300, 'A') + "\"}", "type needs text"},
      {"{\"kind\":\"token\",\"token\":132,\"value\":\"5\"}", "finite value"},
      {"{\"kind\":\"token\",\"token\":132,\"value\":1e400}", "malformed"},
      {"{\"kind\":\"token\",\"token\":0,\"value\":1}", "token number"},
      {"{\"kind\":\"flight\",\"heading\":90,\"speed\":5000}", "flight speed"},
      {"{\"kind\":\"flight\"}", "flight needs"},
      {"{\"kind\":\"flight\",\"pause\":\"yes\"}", "pause must be"},
      {"{\"kind\":\"engine\"}", "engine needs on"},
      {"{\"kind\":\"engine\",\"on\":\"on\"}", "engine needs on"},
      {"{\"kind\":\"engine\",\"on\":1}", "engine needs on"},
      {"{\"kind\":\"radio\",\"world\":\"on /etc/passwd\"}", "radio needs world"},
      {"{\"kind\":\"radio\",\"world\":null}", "radio needs world"},
      {"{\"kind\":\"radio\"}", "radio needs world"},
      {"{\"kind\":\"type\",\"text\":\"" + std::string(20000, 'A') + "\"}", "too large"},
  };
  for (const auto& [message, why] : cases) {
    size_t log_before = session->log().lines().size();
    LiveReply r = session->handle(message);
    EXPECT_EQ(r.status, 400) << message;
    // Parsing without exceptions gives a discarded value for a bad body, so the ASSERT below
    // reports it with the text instead of the test ending in a throw.
    json body = json::parse(r.body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << r.body;
    EXPECT_FALSE(body["ok"].get<bool>());
    EXPECT_NE(body["error"].get<std::string>().find(why), std::string::npos)
        << message.substr(0, 80) << " -> " << body["error"];
    // The rest of the loop compares everything a message could have touched with its value from
    // the setup. The state is not reset between cases, so a change made by one would also fail the
    // cases after it.
    EXPECT_TRUE(take_events(host).empty()) << message.substr(0, 80);
    EXPECT_EQ(host.aircraft().get(132), 2.0) << message.substr(0, 80);
    EXPECT_TRUE(host.window(30).open);
    EXPECT_FALSE(host.window(31).open);
    EXPECT_FALSE(host.aircraft().engine_runs()) << message.substr(0, 80);
    EXPECT_FALSE(host.aircraft().radio_world()) << message.substr(0, 80);
    EXPECT_EQ(session->log().lines().size(), log_before) << message.substr(0, 80);
  }
}

TEST_F(LiveTest, AfterStopEveryMessageIsRefused) {
  start("module bench_test_gauges\nplace SWITCH on 30\npanel open 30\n");
  // The session object stays alive after stop(), so handle(), window_png() and frame() can still
  // be called on it and must answer for themselves.
  session->stop();
  EXPECT_EQ(send({{"kind", "release"}}).status, 400);
  std::vector<uint8_t> png;
  std::string error;
  EXPECT_FALSE(session->window_png(30, png, &error));
  session->frame();  // nothing to run, and no crash
}

// A window title in the system's 8-bit characters (not UTF-8) is sent with a
// replacement character; the answer stays whole.
TEST(LivePanel, EightBitTextsKeepTheStateWhole) {
  register_bench_commands();
  bench_test::ScriptFolder folder;
  fs::path cfg = folder.write("panel.cfg",
                              "[Window Titles]\r\nWindow00=Caf\xE9 \xB0\r\n\r\n"
                              "[Window00]\r\nsize_mm=200,100\r\nident=30\r\n"
                              "gauge00=bench_test_gauges!SWITCH, 0, 0, 50, 50\r\n");
  LiveOptions options;
  options.run.modules_dir = TEST_MODULES_DIR;
  options.setup = cfg.string();
  LiveSession session(options);
  std::string error;
  ASSERT_TRUE(session.start(&error)) << error;
  // Invalid UTF-8 would make the JSON unparsable, so parsing is the actual check that the title
  // was cleaned before it was written.
  json state = json::parse(session.state_json(), nullptr, false);
  ASSERT_FALSE(state.is_discarded());
  ASSERT_FALSE(state["windows"].empty());
  // Each of the two bytes, E9 and B0, becomes its own replacement character (EF BF BD), and the
  // plain letters and the space between them are kept.
  EXPECT_EQ(state["windows"][0]["title"], "Caf\xEF\xBF\xBD \xEF\xBF\xBD");
  EXPECT_FALSE(json::parse(session.log_json(0), nullptr, false).is_discarded());
  // The named form of a press stays inside the gauge's own size.
  LiveReply r = session.handle(R"({"kind":"press","gauge":"SWITCH","x":50,"y":1,"button":"left"})");
  // The panel.cfg row makes the gauge 50 wide, so x runs from 0 to 49 and 50 is the first point
  // outside.
  EXPECT_EQ(r.status, 400);
  EXPECT_NE(r.body.find("point outside"), std::string::npos) << r.body;
}

// The shipped panel: points on a window's picture find the gauge under them.
TEST(LivePanel, WindowPointsReachTheGaugeUnderThem) {
  register_bench_commands();
  fs::path cfg =
      fs::path(TEST_MODULES_DIR) / "sim" / "Aircraft" / "Moorhen K409" / "panel" / "panel.cfg";
  ASSERT_TRUE(fs::exists(cfg)) << cfg;
  LiveOptions options;
  options.run.modules_dir = TEST_MODULES_DIR;
  options.setup = cfg.string();
  LiveSession session(options);
  std::string error;
  ASSERT_TRUE(session.start(&error)) << error;
  // The battery master sits at 24,242 on the pilot's window (30).
  json pointer = json::parse(
      session.handle(json{{"kind", "pointer"}, {"window", 30}, {"x", 51}, {"y", 262}}.dump()).body);
  // The reply names the gauge and gives the point relative to its corner: 51 - 24 = 27 and 262 -
  // 242 = 20.
  EXPECT_EQ(pointer["gauge"], "MSTR");
  EXPECT_EQ(pointer["x"], 27);
  EXPECT_EQ(pointer["y"], 20);
  EXPECT_EQ(pointer["cursor"], gf::kHandCursor);
  LiveReply r = session.handle(
      json{{"kind", "press"}, {"window", 30}, {"x", 51}, {"y", 262}, {"button", "left"}}.dump());
  EXPECT_EQ(r.status, 200) << r.body;
  session.handle(R"({"kind":"release"})");
  // The switch's token is read after ten frames, not straight after the press, so the gauge has
  // frames in which to act.
  for (int i = 0; i < 10; ++i) session.frame();
  EXPECT_EQ(session.host().aircraft().get(364), 1.0);

  json state = json::parse(session.state_json());
  bool mstr_box = false;
  for (const auto& w : state["windows"])
    for (const auto& g : w["gauges"])
      if (w["id"] == 30 && g["name"] == "MSTR") mstr_box = g["x"] == 24 && g["y"] == 242;
  EXPECT_TRUE(mstr_box) << state["windows"];
  // Tokens carry the table's name and, where it has one, the range a slider spans.
  struct Row {
    uint32_t token;
    const char* name;
    // Held as json so that null can stand for a token without a range.
    json min, max;
  };
  const Row rows[] = {{364, "BATTERY_MASTER", 0, 1},
                      {128, "THROTTLE_LEVER", 0, 16383},
                      {61, "AIRSPEED_INDICATED", nullptr, nullptr}};
  for (const Row& want : rows) {
    // Starts as null, so a token that isn't in the list fails the is_object check by its number.
    json got;
    for (const auto& t : state["tokens"])
      if (t["token"] == want.token) got = t;
    ASSERT_TRUE(got.is_object()) << want.token << " not listed";
    EXPECT_EQ(got["name"], want.name);
    // value() falls back to null when the key is absent, so a missing "min" matches the null
    // expected for AIRSPEED_INDICATED.
    EXPECT_EQ(got.value("min", json(nullptr)), want.min) << want.token;
    EXPECT_EQ(got.value("max", json(nullptr)), want.max) << want.token;
  }
  // What the switch played, as a clip the page can play: a WAV of its bytes.
  ASSERT_FALSE(state["sounds"].empty());
  int serial = state["sounds"].back()["serial"].get<int>();
  std::vector<uint8_t> wav;
  ASSERT_TRUE(session.sound_wav(serial, wav, &error)) << error;
  // Guards the fixed offsets read below. A plain WAV header takes 44 bytes, so more than 44 also
  // means there is sound data.
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  // The data size is little-endian: bytes 00 10 00 00 give 0x1000 = 4096. The top byte is made
  // unsigned before the shift, because shifting 128 or more by 24 would not fit an int.
  uint32_t data_size = wav[40] | wav[41] << 8 | wav[42] << 16 | uint32_t(wav[43]) << 24;
  EXPECT_EQ(data_size, wav.size() - 44);
  for (int bad : {0, -1, 1 << 20}) EXPECT_FALSE(session.sound_wav(bad, wav, &error)) << bad;

  // Outside the window's design size is refused, not clipped.
  EXPECT_EQ(session
                .handle(json{
                    {"kind", "press"}, {"window", 30}, {"x", 5000}, {"y", 10}, {"button", "left"}}
                            .dump())
                .status,
            400);
  std::vector<uint8_t> png;
  ASSERT_TRUE(session.window_png(30, png, &error)) << error;
  ASSERT_GT(png.size(), 8u);
  // A PNG file starts with the byte 0x89, so the letters are at positions 1 to 3.
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  EXPECT_FALSE(session.window_png(12345, png, &error));
  EXPECT_NE(error.find("unknown window"), std::string::npos);
}

// A window's picture goes to the page only when it differs from the one the
// page names: a still panel costs no picture bytes, a changed one is sent.
TEST(LivePanel, AWindowPictureIsSentOnlyWhenItChanged) {
  register_bench_commands();
  fs::path cfg =
      fs::path(TEST_MODULES_DIR) / "sim" / "Aircraft" / "Moorhen K409" / "panel" / "panel.cfg";
  LiveOptions options;
  options.run.modules_dir = TEST_MODULES_DIR;
  options.setup = cfg.string();
  LiveSession session(options);
  std::string error;
  ASSERT_TRUE(session.start(&error)) << error;
  for (int i = 0; i < 5; ++i) session.frame();

  std::vector<uint8_t> png;
  std::string first, tag;
  // An empty tag says the caller holds no picture, so the whole one is sent along with the tag
  // that names it.
  ASSERT_TRUE(session.window_picture(30, "", png, first, &error)) << error;
  EXPECT_FALSE(png.empty());
  EXPECT_FALSE(first.empty());
  std::vector<uint8_t> whole;
  ASSERT_TRUE(session.window_png(30, whole, &error));
  // No frame runs between the two calls, so both must give the same bytes.
  EXPECT_EQ(whole, png);

  struct Case {
    uint32_t window;
    std::string have;
    bool sent;
  };
  // The panel is still: the same tag is answered without a picture, any
  // other (stale, foreign, another window's) with the whole picture.
  std::string other;
  ASSERT_TRUE(session.window_picture(31, "", png, other, &error)) << error;
  // A picture is held back only when the tag matches the current picture of the same window:
  // window 30's tag sent for window 31 still brings the picture.
  const Case still[] = {
      {30, first, false}, {30, "", true},     {30, "30-0000000000000000", true},
      {31, first, true},  {31, other, false},
  };
  for (const Case& c : still) {
    // The png buffer is reused and still holds window 31's picture at the first case, so the call
    // has to empty it when it sends nothing.
    ASSERT_TRUE(session.window_picture(c.window, c.have, png, tag, &error)) << error;
    EXPECT_EQ(!png.empty(), c.sent) << c.window << " " << c.have;
    // The current tag comes back whether or not a picture does, so the caller always knows what to
    // name next time.
    EXPECT_EQ(tag, c.window == 30 ? first : other);
  }

  // The battery master moves: its window is drawn anew and sent.
  ASSERT_EQ(
      session
          .handle(json{{"kind", "press"}, {"window", 30}, {"x", 51}, {"y", 262}, {"button", "left"}}
                      .dump())
          .status,
      200);
  session.handle(R"({"kind":"release"})");
  for (int i = 0; i < 10; ++i) session.frame();
  ASSERT_TRUE(session.window_picture(30, first, png, tag, &error)) << error;
  EXPECT_FALSE(png.empty());
  EXPECT_NE(tag, first);
  // Copied because tag is also the output of the next call.
  std::string changed = tag;
  ASSERT_TRUE(session.window_picture(30, changed, png, tag, &error)) << error;
  EXPECT_TRUE(png.empty());
  EXPECT_EQ(tag, changed);

  EXPECT_FALSE(session.window_picture(12345, "", png, tag, &error));
  // An unknown window clears the tag too, so the one left from the previous call can't be mistaken
  // for its answer.
  EXPECT_TRUE(tag.empty());
}

}  // namespace
