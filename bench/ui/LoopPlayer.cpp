// A JACK client that plays the drum-and-chord loop on two output ports until it is stopped, for
// measuring the standalone application with music playing (scripts/playing-editor-cpu.sh).
// usage: tolvar_loop_player [client name, default tolvar_loop]
#include "DrumChordLoop.h"

#include <jack/jack.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace
{
struct Player
{
    std::vector<float> loop;
    size_t position = 0;
    jack_port_t* ports[2] {};
};

int process (jack_nframes_t frames, void* arg)
{
    auto& player = *static_cast<Player*> (arg);
    auto* left = static_cast<float*> (jack_port_get_buffer (player.ports[0], frames));
    auto* right = static_cast<float*> (jack_port_get_buffer (player.ports[1], frames));
    for (jack_nframes_t i = 0; i < frames; ++i)
    {
        left[i] = right[i] = player.loop[player.position];
        player.position = (player.position + 1) % player.loop.size();
    }
    return 0;
}

volatile std::sig_atomic_t stopped = 0;
} // namespace

int main (int argc, char** argv)
{
    auto* client = jack_client_open (argc > 1 ? argv[1] : "tolvar_loop", JackNoStartServer, nullptr);
    if (client == nullptr)
    {
        std::fprintf (stderr, "no JACK server\n");
        return 1;
    }
    Player player;
    player.loop = tolvar::bench::drumChordLoop ((double) jack_get_sample_rate (client));
    player.ports[0] = jack_port_register (client, "out_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    player.ports[1] = jack_port_register (client, "out_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback (client, process, &player);
    if (player.ports[0] == nullptr || player.ports[1] == nullptr || jack_activate (client) != 0)
    {
        std::fprintf (stderr, "cannot start the client\n");
        return 1;
    }
    std::signal (SIGTERM, [] (int) { stopped = 1; });
    std::signal (SIGINT, [] (int) { stopped = 1; });
    while (stopped == 0)
        sleep (1);   // a signal cuts it short
    jack_client_close (client);
    return 0;
}
