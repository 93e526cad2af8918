// midi_input.cpp: the system's MIDI input through RtMidi, one RtMidi input per port listened to
// (RtMidi opens one port per input object) and one more that only lists the ports.
//
// Before RtMidi is asked, the system is looked at quietly: a JACK server is tried with libjack
// itself, its messages silenced, and the ALSA sequencer's device file is tested. RtMidi would
// otherwise print the JACK library's and its own complaints on every start without MIDI.
//
// A JACK server can stop while the program runs. RtMidi's clients then answer from a dead
// connection (the old port list, ports that never open), and libjack misbehaves when such
// clients are closed after new ones exist. So a client of our own, without ports, watches the
// server: its shutdown callback (on libjack's thread) only raises a flag; the next Rescan closes
// every RtMidi object at once and reports the loss, and the ones after it look for the server
// (a client opened and kept as the new watcher) to start again with fresh RtMidi objects.
#include "platform/midi_input.h"

#include <jack/jack.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>

namespace {

const char kClientName[] = "quillharbour";

void Quiet(const char*) {}

// A client of a JACK server that runs, one that may not start a server; null when none runs.
jack_client_t* JackClient() {
    jack_set_error_function(Quiet);
    jack_set_info_function(Quiet);
    jack_status_t status;
    return jack_client_open(kClientName, JackNoStartServer, &status);
}

bool AlsaSequencerThere() { return access("/dev/snd/seq", R_OK | W_OK) == 0; }

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class RtMidiInput : public MidiInput {
public:
    ~RtMidiInput() override { Close(); }

    bool Open(const std::string& onlyPort) override {
        Close();
        wanted = onlyPort;
        if (jack_client_t* client = JackClient()) {
            api = RtMidi::UNIX_JACK;
            Watch(client);
        } else if (AlsaSequencerThere()) {
            api = RtMidi::LINUX_ALSA;
        } else {
            return false;
        }
        lister = NewInput();
        if (!lister) Close();
        return lister != nullptr;
    }

    std::vector<MidiPortChange> Rescan() override {
        std::vector<MidiPortChange> changes;
        if (api == RtMidi::UNIX_JACK && serverGone) LoseServer(&changes);
        if (api == RtMidi::UNIX_JACK && !watcher && !FindServer(&changes)) return changes;
        if (!lister) return changes;
        std::vector<std::string> names;
        try {
            const unsigned n = lister->getPortCount();
            for (unsigned i = 0; i < n; ++i) names.push_back(lister->getPortName(i));
        } catch (const RtMidiError&) {
            return changes;  // listed again at the next rescan
        }
        for (auto it = ports.begin(); it != ports.end();) {
            if (std::find(names.begin(), names.end(), (*it)->name) != names.end()) {
                ++it;
                continue;
            }
            changes.push_back({(*it)->name, false, WorthSaying((*it)->name)});
            it = ports.erase(it);  // its input closes with it
        }
        for (unsigned i = 0; i < names.size(); ++i) {
            if (!wanted.empty() && !ports.empty()) break;  // the one port named is open
            if (!MidiPortWanted(names[i], wanted) || Listening(names[i])) continue;
            if (OpenPort(i, names[i])) changes.push_back({names[i], true, WorthSaying(names[i])});
        }
        return changes;
    }

    void Poll(std::vector<MidiEvent>* events) override {
        std::lock_guard<std::mutex> lock(mutex);
        events->insert(events->end(), queue.begin(), queue.end());
        queue.clear();
    }

    void Close() override {
        ports.clear();
        lister.reset();
        Unwatch();
        api = RtMidi::UNSPECIFIED;
        std::lock_guard<std::mutex> lock(mutex);
        queue.clear();
    }

    std::string SystemName() const override {
        if (api == RtMidi::UNIX_JACK) return "JACK";
        if (api == RtMidi::LINUX_ALSA) return "ALSA sequencer";
        return "";
    }

private:
    struct Port {
        std::string name;
        std::unique_ptr<RtMidiIn> in;
    };

    // >> The JACK server's loss and return

    void Watch(jack_client_t* client) {
        serverGone = false;
        watcher = client;
        jack_on_shutdown(watcher, ServerStopped, this);
    }

    void Unwatch() {
        if (watcher) jack_client_close(watcher);
        watcher = nullptr;
        serverGone = false;
    }

    // Runs on libjack's thread when the server stops: the flag, nothing more.
    static void ServerStopped(void* self) { static_cast<RtMidiInput*>(self)->serverGone = true; }

    // Every port is lost with the server, and said so before the server itself. The RtMidi
    // objects go now, while no client of the next server exists in this process.
    void LoseServer(std::vector<MidiPortChange>* changes) {
        for (const auto& p : ports) changes->push_back({p->name, false, WorthSaying(p->name), false});
        changes->push_back({SystemName(), false, true, true});
        ports.clear();
        lister.reset();
        Unwatch();
        std::lock_guard<std::mutex> lock(mutex);
        queue.clear();  // what arrived from the dead server's keyboards is not played late
    }

    // The server back: said before its ports, which the same Rescan then opens. False while
    // none runs, or when RtMidi cannot reach it yet (tried again at the next Rescan).
    bool FindServer(std::vector<MidiPortChange>* changes) {
        jack_client_t* client = JackClient();
        if (!client) return false;
        lister = NewInput();
        if (!lister) {
            jack_client_close(client);
            return false;
        }
        Watch(client);
        changes->push_back({SystemName(), true, true, true});
        return true;
    }

    // Runs on RtMidi's thread: the message is stamped and queued, nothing more.
    static void Arrived(double, std::vector<unsigned char>* message, void* data) {
        const int64_t now = MidiClockNs();
        if (!message || message->empty() || message->size() > 3) return;
        MidiEvent e;
        e.status = (*message)[0];
        e.data1 = message->size() > 1 ? (*message)[1] : 0;
        e.data2 = message->size() > 2 ? (*message)[2] : 0;
        e.arrivalNs = now;
        RtMidiInput* self = static_cast<RtMidiInput*>(data);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->queue.push_back(e);
    }

    // RtMidi reports through this instead of printing or throwing once it is set; a failure
    // shows as the port not opening.
    static void Failed(RtMidiError::Type, const std::string&, void* data) {
        if (data) *static_cast<bool*>(data) = true;
    }

    std::unique_ptr<RtMidiIn> NewInput() {
        try {
            auto in = std::make_unique<RtMidiIn>(api, kClientName);
            in->setErrorCallback(Failed, nullptr);
            return in;
        } catch (const RtMidiError&) {
            return nullptr;
        }
    }

    bool OpenPort(unsigned index, const std::string& name) {
        auto port = std::make_unique<Port>();
        port->name = name;
        port->in = NewInput();
        if (!port->in) return false;
        bool failed = false;
        try {
            port->in->setErrorCallback(Failed, &failed);
            port->in->ignoreTypes(true, true, true);  // system exclusive, timing, active sensing
            port->in->setCallback(Arrived, this);
            port->in->openPort(index, "in");
        } catch (const RtMidiError&) {
            failed = true;
        }
        if (failed || !port->in->isPortOpen()) return false;
        ports.push_back(std::move(port));
        return true;
    }

    bool Listening(const std::string& name) const {
        for (const auto& p : ports)
            if (p->name == name) return true;
        return false;
    }

    bool WorthSaying(const std::string& name) const {
        return !(api == RtMidi::LINUX_ALSA && name.rfind("Midi Through:", 0) == 0);
    }

    RtMidi::Api api = RtMidi::UNSPECIFIED;
    jack_client_t* watcher = nullptr;  // our client of the JACK server in use; null while it is gone
    std::atomic<bool> serverGone{false};  // set by libjack's thread when the server stopped
    std::string wanted;
    std::unique_ptr<RtMidiIn> lister;
    std::vector<std::unique_ptr<Port>> ports;
    std::mutex mutex;              // guards queue: RtMidi's thread appends, Poll takes
    std::deque<MidiEvent> queue;
};

}  // namespace

std::unique_ptr<MidiInput> MakeMidiInput() { return std::make_unique<RtMidiInput>(); }

int64_t MidiClockNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool MidiPortWanted(const std::string& name, const std::string& onlyPort) {
    return onlyPort.empty() || Lower(name).find(Lower(onlyPort)) != std::string::npos;
}
