// The system's MIDI input through RtMidi against a JACK server of the test's own: ports opened as
// they appear and closed as they go, the one port a setting names, messages stamped on arrival,
// the ones a keyboard's notes never need left out, and no MIDI system at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/midi_input.h"
#include "tests/support/jack_keyboard.h"

namespace {

// Polls until `count` messages arrived or two seconds passed.
std::vector<MidiEvent> Receive(MidiInput& in, size_t count) {
    std::vector<MidiEvent> events;
    for (int waited = 0; waited < 2000 && events.size() < count; waited += 10) {
        in.Poll(&events);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return events;
}

TEST(MidiInputThroughJack, PortsComeAndGoAndMessagesArriveStamped) {
    JackServer jack("qhplatform");
    ASSERT_TRUE(jack.up) << "jackd did not come up";
    std::unique_ptr<MidiInput> in = MakeMidiInput();
    ASSERT_TRUE(in->Open(""));
    EXPECT_EQ(in->SystemName(), "JACK");
    EXPECT_TRUE(in->Rescan().empty()) << "no keyboard yet";

    auto keys = std::make_unique<JackKeyboard>("qhalpha");
    ASSERT_TRUE(keys->Ok());
    std::vector<MidiPortChange> changes = in->Rescan();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].name, "qhalpha:out");
    EXPECT_TRUE(changes[0].opened);
    EXPECT_TRUE(in->Rescan().empty()) << "an open port is not opened again";

    // A clock tick and a system exclusive message are left out; notes and controllers come in order.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the connection settles
    const int64_t before = MidiClockNs();
    keys->Send({0xF8});
    keys->Send({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7});
    keys->Send({0x91, 60, 100});
    keys->Send({0xB1, 64, 127});
    keys->Send({0x81, 60, 0});
    std::vector<MidiEvent> events = Receive(*in, 3);
    const int64_t after = MidiClockNs();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].status, 0x91);
    EXPECT_EQ(events[0].data1, 60);
    EXPECT_EQ(events[0].data2, 100);
    EXPECT_EQ(events[1].status, 0xB1);
    EXPECT_EQ(events[2].status, 0x81);
    for (const MidiEvent& e : events) {
        EXPECT_GT(e.arrivalNs, before);
        EXPECT_LT(e.arrivalNs, after);
    }
    EXPECT_LE(events[0].arrivalNs, events[2].arrivalNs);

    keys.reset();
    changes = in->Rescan();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].name, "qhalpha:out");
    EXPECT_FALSE(changes[0].opened);
    in->Close();
    EXPECT_EQ(in->SystemName(), "");
}

TEST(MidiInputThroughJack, ASettingListensToTheFirstPortNamedLikeIt) {
    JackServer jack("qhplatform");
    ASSERT_TRUE(jack.up) << "jackd did not come up";
    JackKeyboard alpha("qhalpha"), beta("qhbeta"), beta2("qhbeta");  // the second is renamed by JACK
    ASSERT_TRUE(alpha.Ok() && beta.Ok() && beta2.Ok());
    std::unique_ptr<MidiInput> in = MakeMidiInput();
    ASSERT_TRUE(in->Open("BETA"));
    const std::vector<MidiPortChange> changes = in->Rescan();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].name, "qhbeta:out");

    // Only that port's notes come in.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the connection settles
    alpha.Send({0x90, 50, 90});
    beta.Send({0x90, 51, 90});
    const std::vector<MidiEvent> events = Receive(*in, 2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].data1, 51);
}

// What rescans report until one says something of the system itself (and, after it, of the ports
// that rescan found), or three seconds passed.
std::vector<MidiPortChange> ChangesUpToTheSystems(MidiInput& in) {
    std::vector<MidiPortChange> changes;
    for (int waited = 0; waited < 3000; waited += 50) {
        const std::vector<MidiPortChange> more = in.Rescan();
        changes.insert(changes.end(), more.begin(), more.end());
        for (const MidiPortChange& c : more)
            if (c.system) return changes;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return changes;
}

// A server that stops takes its ports with it: the next rescan says so, port by port and then
// the server. While it is away nothing is said; when it is back the input listens to it as at the
// start, and a keyboard's notes come in again.
TEST(MidiInputThroughJack, AServerThatStopsIsSaidAndItsReturnIsTakenBack) {
    auto jack = std::make_unique<JackServer>("qhplatform");
    ASSERT_TRUE(jack->up) << "jackd did not come up";
    auto keys = std::make_unique<JackKeyboard>("qhalpha");
    ASSERT_TRUE(keys->Ok());
    std::unique_ptr<MidiInput> in = MakeMidiInput();
    ASSERT_TRUE(in->Open(""));
    ASSERT_EQ(in->Rescan().size(), 1u);

    keys.reset();  // its port goes with the server all the same; the test's own client must not outlive it
    jack.reset();
    std::vector<MidiPortChange> changes = ChangesUpToTheSystems(*in);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].name, "qhalpha:out");
    EXPECT_FALSE(changes[0].opened);
    EXPECT_FALSE(changes[0].system);
    EXPECT_EQ(changes[1].name, "JACK");
    EXPECT_FALSE(changes[1].opened);
    EXPECT_TRUE(changes[1].system);
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(in->Rescan().empty()) << "said once while it is away";

    jack = std::make_unique<JackServer>("qhplatform");
    ASSERT_TRUE(jack->up) << "jackd did not come back";
    JackKeyboard again("qhbeta");
    ASSERT_TRUE(again.Ok());
    changes = ChangesUpToTheSystems(*in);
    if (changes.size() == 1) {  // the server was found before the keyboard's port was there
        const std::vector<MidiPortChange> ports = in->Rescan();
        changes.insert(changes.end(), ports.begin(), ports.end());
    }
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].name, "JACK");
    EXPECT_TRUE(changes[0].opened);
    EXPECT_TRUE(changes[0].system);
    EXPECT_EQ(changes[1].name, "qhbeta:out");
    EXPECT_TRUE(changes[1].opened);
    EXPECT_EQ(in->SystemName(), "JACK");

    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the connection settles
    again.Send({0x90, 62, 80});
    const std::vector<MidiEvent> events = Receive(*in, 1);
    ASSERT_EQ(events.size(), 1u) << "no note after the server came back";
    EXPECT_EQ(events[0].data1, 62);
    in->Close();
}

TEST(MidiInput, WithoutAJackServerOrAnAlsaSequencerItDoesNotOpen) {
    if (access("/dev/snd/seq", F_OK) == 0) GTEST_SKIP() << "this machine has an ALSA sequencer";
    setenv("JACK_DEFAULT_SERVER", ("qhnone" + std::to_string(getpid())).c_str(), 1);
    std::unique_ptr<MidiInput> in = MakeMidiInput();
    EXPECT_FALSE(in->Open(""));
    EXPECT_EQ(in->SystemName(), "");
    EXPECT_TRUE(in->Rescan().empty());
}

}  // namespace
