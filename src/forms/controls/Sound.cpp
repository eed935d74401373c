/*
 * Holds the one sound output of the program, which soundOutput, setSoundOutput and beep reach
 * through current().
 */
#include "forms/controls/Sound.h"

#include <QApplication>
#include <QFileInfo>
#include <QUrl>

#ifdef ZUNDA_HAVE_MULTIMEDIA
#include <QSoundEffect>
#endif

namespace zunda {

namespace {

class WorkstationSound : public SoundOutput
{
public:
    bool playWave(const QString& file) override
    {
        // Checked ahead of the build switch, so a missing file gives false with or without
        // multimedia.
        if (!QFileInfo(file).isFile())
            return false;
#ifdef ZUNDA_HAVE_MULTIMEDIA
        if (!m_effect)
            m_effect = std::make_unique<QSoundEffect>();
        m_effect->stop();
        m_effect->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
        m_effect->play();
        return true;
#else
        return false;
#endif
    }
    void beep() override
    {
        QApplication::beep();
    }

private:
#ifdef ZUNDA_HAVE_MULTIMEDIA
    // Kept between calls because play returns at once and the effect has to outlive it.
    std::unique_ptr<QSoundEffect> m_effect;
#endif
};

std::unique_ptr<SoundOutput>& current()
{
    static std::unique_ptr<SoundOutput> out = std::make_unique<WorkstationSound>();
    return out;
}

} // namespace

SoundOutput& soundOutput()
{
    return *current();
}

std::unique_ptr<SoundOutput> setSoundOutput(std::unique_ptr<SoundOutput> output)
{
    auto previous = std::move(current());
    // Null installs a new workstation output, so soundOutput can dereference the slot after a
    // replacement.
    current() = output ? std::move(output) : std::make_unique<WorkstationSound>();
    return previous;
}

void beep()
{
    soundOutput().beep();
}

} // namespace zunda
