#pragma once

#include <memory>

#include <QString>

namespace zunda {

// Where the screens' sounds go. The workstation plays WAV files and falls back to the system beep;
// tests put their own output here to see what was requested (no audio device is needed).
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    // Plays a WAV file without waiting. Returns false when it cannot be played.
    virtual bool playWave(const QString& file) = 0;
    // The standard system beep.
    virtual void beep() = 0;
};

SoundOutput& soundOutput();
// Replaces the output; returns the previous one. nullptr restores the workstation output.
std::unique_ptr<SoundOutput> setSoundOutput(std::unique_ptr<SoundOutput> output);

// The system beep through the current output (the controls' refusal sound).
void beep();

} // namespace zunda
