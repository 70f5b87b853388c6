/*
 * Speaks text through espeak-ng or writes it to a WAV file. RunVoice is the way in: it takes the
 * lock, has Prepare bring the engine into the output mode needed, splits the markup from the text,
 * sets the voice and starts the synthesis. For a file, CollectSamples gathers the sound in a
 * vector that WriteWave then stores. Engine state, current mode and the vector's pointer are
 * shared by the whole process, so they may be touched only while the lock is held.
 */
#include "engine/vorncall/Voice.h"
#include "engine/VornBase/FilePrivato.h"
#include "engine/VornBase/LetturaTesto.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace vorncall {

namespace {

// espeak-ng is one engine per process: every use goes under this lock.
std::mutex engineLock;
bool initialised = false;
// Zero means no output is open; it equals neither of the two modes used here.
int currentMode = 0;
// Points to a local vector of RunVoice and is set only around espeak_Synth; while it is null,
// CollectSamples drops what it gets.
std::vector<short>* collected = nullptr;

// The engine delivers the sound in pieces, so each is appended. It may also call without samples,
// as at the end of a text. Returning 0 lets the synthesis go on; 1 would stop it.
int CollectSamples(short* samples, int count, espeak_EVENT*)
{
    if (collected != nullptr && samples != nullptr && count > 0)
        collected->insert(collected->end(), samples, samples + count);
    return 0;
}

// espeak-ng plays through PulseAudio (or PipeWire's server for it), ALSA or OSS, and finds out that none is there
// only later, on its own thread: a device is looked for before anything is queued.
bool SoundDevicePresent()
{
    // With an error code the filesystem calls do not throw on opening: a missing /dev/snd gives an
    // empty listing and the search moves on.
    std::error_code error;
    if (const char* server = std::getenv("PULSE_SERVER"); server != nullptr && server[0] != '\0')
        return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] != '\0')
        if (std::filesystem::exists(std::filesystem::path(runtime) / "pulse" / "native", error))
            return true;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error)) {
        const std::string name = entry.path().filename().string();
        // ALSA names its PCM devices by direction: "pcmC0D0p" plays, "pcmC0D0c" records, so the
        // last letter decides. The prefix test makes sure there is a last letter.
        if (name.rfind("pcm", 0) == 0 && name.back() == 'p')
            return true;
    }
    return std::filesystem::exists("/dev/dsp", error);
}

// The engine with its data, in the output mode asked; an error text when it cannot be had.
std::string Prepare(int mode)
{
    if (!initialised) {
        espeak_ng_InitializePath(nullptr);
        if (espeak_ng_Initialize(nullptr) != ENS_OK)
            return "Sintesi vocale non disponibile: dati di espeak-ng mancanti";
        espeak_SetSynthCallback(&CollectSamples);
        // Set only after the engine has started, so a failed start is tried again at the next
        // command.
        initialised = true;
    }
    if (currentMode == mode)
        return std::string();
    // Cleared before the change: if the new output cannot be opened, the old mode is not taken for
    // current and the next call opens one afresh.
    currentMode = 0;
    if (mode == ENOUTPUT_MODE_SPEAK_AUDIO && !SoundDevicePresent())
        return "Nessun dispositivo audio per la voce";
    if (espeak_ng_InitializeOutput(static_cast<espeak_ng_OUTPUT_MODE>(mode), 0, nullptr) != ENS_OK)
        return mode == ENOUTPUT_MODE_SPEAK_AUDIO ? "Nessun dispositivo audio per la voce"
                                                 : "Sintesi vocale non disponibile";
    currentMode = mode;
    return std::string();
}

bool HasItalianVoice()
{
    // The language serves as a filter, and the list ends with a null pointer, so a null first
    // entry means no match.
    espeak_VOICE italian{};
    italian.languages = "it";
    const espeak_VOICE** voices = espeak_ListVoices(&italian);
    return voices != nullptr && voices[0] != nullptr;
}

// The Italian voice of the markup's gender, its pitch (50 the middle, 5 a step) and volume.
std::string SetVoice(const VoiceMarkup& markup)
{
    espeak_VOICE wanted{};
    wanted.languages = "it";
    wanted.gender = static_cast<unsigned char>(std::clamp(markup.gender, 0, 2));
    if (espeak_SetVoiceByProperties(&wanted) != EE_OK)
        return "Nessuna voce italiana installata";
    // A pitch of 2 gives 60; -10 and 10 reach the ends, 0 and 100. The last argument 0 makes the
    // values absolute, so nothing adds up from one text to the next.
    espeak_SetParameter(espeakPITCH, std::clamp(50 + 5 * markup.pitch, 0, 100), 0);
    espeak_SetParameter(espeakVOLUME, std::clamp(markup.volume, 0, 200), 0);
    return std::string();
}

void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes)
{
    // The lowest byte goes first whatever the machine's own order: 22050 is 0x5622, written in
    // four bytes as 22 56 00 00.
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// 16-bit mono PCM; written under a temporary name and renamed, so a failed write leaves no file.
bool WriteWave(const std::string& file, const std::vector<short>& samples, int rate)
{
    // Placed beside the target, so the rename stays in one directory and puts the finished file in
    // place in one step.
    const std::string temporary = file + ".parziale";
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    std::error_code error;
    // The voice reads the program's messages aloud: what it says is its owner's alone.
    if (!vornbase::CreaFilePrivato(temporary))
        return false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write("RIFF", 4);
        // The size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
        // data chunk's head, then the samples. For 1000 samples data is 2000 and the value 2036.
        PutLittleEndian(out, 36 + data, 4);
        out.write("WAVEfmt ", 8);
        // The format chunk in its fixed order: length 16, PCM, one channel, rate, bytes per
        // second, bytes per sample frame, bits per sample. A change to stereo or another width
        // must touch several of these together.
        PutLittleEndian(out, 16, 4);
        PutLittleEndian(out, 1, 2);
        PutLittleEndian(out, 1, 2);
        PutLittleEndian(out, static_cast<std::uint32_t>(rate), 4);
        PutLittleEndian(out, static_cast<std::uint32_t>(rate) * 2, 4);
        PutLittleEndian(out, 2, 2);
        PutLittleEndian(out, 16, 2);
        out.write("data", 4);
        PutLittleEndian(out, data, 4);
        for (const short sample : samples)
            PutLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
        // Closing flushes the buffer, and a full disk may show only then, so the stream is tested
        // afterwards and before the rename.
        out.close();
        if (out)
            std::filesystem::rename(temporary, file, error);
        else
            error = std::make_error_code(std::errc::io_error);
    }
    std::error_code ignored;
    // After a successful rename there is nothing left under this name. The separate error code
    // keeps this step from changing the result.
    std::filesystem::remove(temporary, ignored);
    return !error;
}

int Fail(std::string& answer, const std::string& why)
{
    answer = why;
    return kVoiceUnavailable;
}

}  // namespace

// Reads the elements at the very start of the text. The first one it does not know, or one without
// a closing bracket, ends the reading and stays in the text to be spoken. Settings not given keep
// the defaults of VoiceMarkup.
VoiceMarkup ReadVoiceMarkup(const std::string& markup)
{
    VoiceMarkup result;
    std::size_t at = 0;
    const auto attribute = [](const std::string& element, const std::string& name) {
        const std::size_t start = element.find(name + "='");
        if (start == std::string::npos)
            return std::string();
        // Skips the name, the equals sign and the quote: for level='80' that is 5 + 2 characters.
        // If the closing quote is missing, the rest of the element is the value.
        const std::size_t from = start + name.size() + 2;
        return element.substr(from, element.find('\'', from) - from);
    };
    while (at < markup.size() && markup[at] == '<') {
        const std::size_t end = markup.find('>', at);
        if (end == std::string::npos)
            break;
        const std::string element = markup.substr(at + 1, end - at - 1);
        if (element.rfind("voice", 0) == 0) {
            const std::string required = attribute(element, "required");
            if (required.find("Gender=Male") != std::string::npos)
                result.gender = 1;
            else if (required.find("Gender=Female") != std::string::npos)
                result.gender = 2;
        } else if (element.rfind("pitch", 0) == 0) {
            result.pitch = static_cast<int>(
                vornbase::InteroOPredefinito(attribute(element, "absmiddle"), -10, 10, result.pitch, "ReadVoiceMarkup"));
        } else if (element.rfind("volume", 0) == 0) {
            result.volume = static_cast<int>(
                vornbase::InteroOPredefinito(attribute(element, "level"), 0, 200, result.volume, "ReadVoiceMarkup"));
        } else {
            break;
        }
        at = end + 1;
    }
    result.text = markup.substr(at);
    return result;
}

int RunVoice(const VoiceCommand& command, std::string& answer)
{
    answer.clear();
    const std::lock_guard<std::mutex> lock(engineLock);
    if (command.command == "STOP") {
        // Does not start the engine just to silence it. The lock is shared with synthesis, so a
        // stop waits while a file is being made.
        if (initialised && currentMode == ENOUTPUT_MODE_SPEAK_AUDIO)
            espeak_Cancel();
        return 0;
    }
    const bool toFile = !command.file.empty();
    // A test uses the mode without a sound device, so it answers for engine and voice data alone.
    std::string error = Prepare(toFile || command.command == "TEST" ? ENOUTPUT_MODE_SYNCHRONOUS
                                                                     : ENOUTPUT_MODE_SPEAK_AUDIO);
    if (!error.empty())
        return Fail(answer, error);
    if (command.command == "TEST")
        return HasItalianVoice() ? 0 : Fail(answer, "Nessuna voce italiana installata");
    const VoiceMarkup markup = ReadVoiceMarkup(command.text);
    if (error = SetVoice(markup); !error.empty())
        return Fail(answer, error);
    std::vector<short> samples;
    collected = toFile ? &samples : nullptr;
    // The length includes the closing zero. In synchronous mode the call returns when the samples
    // are complete; in audio mode it queues the text, so the voice may still be speaking after
    // RunVoice has returned.
    const espeak_ERROR spoken = espeak_Synth(markup.text.c_str(), markup.text.size() + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, nullptr);
    // Reset before any return, since the vector it points to ends with this function.
    collected = nullptr;
    if (spoken != EE_OK)
        return Fail(answer, "La voce non ha potuto leggere il testo");
    if (toFile && !WriteWave(command.file, samples, espeak_ng_GetSampleRate()))
        return Fail(answer, "Non riesco a scrivere il file " + command.file);
    return 0;
}

}  // namespace vorncall
