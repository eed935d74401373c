#pragma once

#include <QStringList>

#include "forms/controls/Sound.h"

// Sound output of the tests: remembers what the screens asked to play (no audio device needed).
class RecordingSound : public zunda::SoundOutput
{
public:
    explicit RecordingSound(QStringList* log) : m_log(log) {}
    bool playWave(const QString& file) override
    {
        *m_log << QStringLiteral("wave:") + file;
        return true;
    }
    void beep() override { *m_log << QStringLiteral("beep"); }

private:
    QStringList* m_log;
};
