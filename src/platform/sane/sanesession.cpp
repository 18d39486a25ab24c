/*
 * Carries out all SANE work on the scanner thread: it starts the library on first use, keeps one
 * device handle open, maps option names to numbers, and reports each request through signals.
 * readOptions and scan open the device and apply the settings; then readOptions describes the
 * options, and scan reads pages, looping while the source is a feeder. readPage loops over a
 * page's frames and feeds each one to a PageAssembler. CancelPoint is shared with the caller's
 * thread: begin and end mark each pass so that a cancel from another thread reaches only a live
 * handle, and settle and the short sleeps time the calls around a reader's start and finish.
 */
#include "platform/sane/sanesession.h"

#include "platform/sane/pageassembler.h"

#include <QRegularExpression>
#include <sane/saneopts.h>
#include <thread>
#include <vector>

namespace platform::sane {

namespace {

QString statusText(SANE_Status status)
{
    return QString::fromUtf8(sane_strstatus(status));
}

// What a pipe holds (Linux), and how long a reader needs to write its last bytes and go.
constexpr qint64 kPipeBytes = 64 * 1024;
constexpr std::chrono::milliseconds kReaderFinish{20};

QString text(SANE_String_Const s)
{
    return s ? QString::fromUtf8(s) : QString();
}

int wordToInt(SANE_Word w, SANE_Value_Type type)
{
    // Fixed-point values are rounded half up: 299.6 becomes 300.
    return type == SANE_TYPE_FIXED ? int(SANE_UNFIX(w) + 0.5) : int(w);
}

} // namespace

bool CancelPoint::cancel()
{
    // This is set before taking the lock, so the scanner thread sees the request at its next check
    // even when this call returns false.
    requested = true;
    std::lock_guard guard(lock);
    if (!active)
        return true;
    // With begin at time t, a cancel at t + 30 ms returns false and SaneScanner retries it after
    // kSettle; a cancel at t + 60 ms calls sane_cancel.
    if (std::chrono::steady_clock::now() - startedAt < kSettle)
        return false;
    // SANE allows this one call from another thread while the scanner thread reads.
    sane_cancel(active);
    return true;
}

void CancelPoint::begin(SANE_Handle handle)
{
    std::lock_guard guard(lock);
    active = handle;
    // This is the start of the kSettle window that both cancel and settle measure.
    startedAt = std::chrono::steady_clock::now();
}

void CancelPoint::end()
{
    std::lock_guard guard(lock);
    active = nullptr;
}

void CancelPoint::settle()
{
    std::chrono::steady_clock::time_point until;
    {
        std::lock_guard guard(lock);
        // The end time is copied under the lock and the sleep happens outside it, so a cancel on
        // another thread is not held up.
        until = startedAt + kSettle;
    }
    std::this_thread::sleep_until(until);
}

SaneSession::SaneSession(CancelPoint& cancel)
    : m_cancel(cancel)
{}

SaneSession::~SaneSession()
{
    // The device is closed first, and SANE is ended only if sane_init succeeded.
    close();
    if (m_initialized)
        sane_exit();
}

SANE_Status SaneSession::init()
{
    if (m_initialized)
        return SANE_STATUS_GOOD;
    SANE_Int version = 0;
    const SANE_Status status = sane_init(&version, nullptr);
    // After a failed init, the next request tries again.
    m_initialized = status == SANE_STATUS_GOOD;
    return status;
}

SANE_Status SaneSession::open(const QString& device)
{
    if (SANE_Status s = init(); s != SANE_STATUS_GOOD)
        return s;
    // If the same device is already open, its handle and the option numbers learned for it are
    // kept.
    if (m_handle && m_device == device)
        return SANE_STATUS_GOOD;
    close();
    SANE_Handle h = nullptr;
    const SANE_Status status = sane_open(device.toUtf8().constData(), &h);
    if (status != SANE_STATUS_GOOD)
        return status;
    m_handle = h;
    m_device = device;
    // A new handle means the option numbers must be learned again.
    m_optionsStale = true;
    return SANE_STATUS_GOOD;
}

void SaneSession::close()
{
    if (!m_handle)
        return;
    sane_close(m_handle);
    m_handle = nullptr;
    m_device.clear();
    m_options.clear();
}

void SaneSession::listDevices()
{
    QList<ScannerDevice> devices;
    if (SANE_Status s = init(); s != SANE_STATUS_GOOD) {
        Q_EMIT devicesListed(devices, statusText(s));
        return;
    }
    const SANE_Device** list = nullptr;
    // SANE_FALSE also lists network devices, not only local ones.
    const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD) {
        Q_EMIT devicesListed(devices, statusText(status));
        return;
    }
    // The list ends with a null entry.
    for (int i = 0; list && list[i]; ++i)
        devices.append({text(list[i]->name), text(list[i]->vendor), text(list[i]->model), text(list[i]->type)});
    Q_EMIT devicesListed(devices, QString());
}

int SaneSession::optionIndex(const QString& name)
{
    if (m_optionsStale) {
        // The device said its options changed (or it was just opened): learn them again.
        m_options.clear();
        SANE_Int count = 0;
        // Option 0 holds the option count, so real options start at 1 and 0 can mean that no
        // option has that name; options without a name are skipped.
        if (sane_control_option(m_handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) == SANE_STATUS_GOOD)
            for (int i = 1; i < count; ++i)
                if (const SANE_Option_Descriptor* d = sane_get_option_descriptor(m_handle, i); d && d->name && *d->name)
                    m_options.insert(QString::fromUtf8(d->name), i);
        m_optionsStale = false;
    }
    return m_options.value(name, 0);
}

bool SaneSession::setOption(const QString& name, const QVariant& value, QString* error)
{
    const int index = optionIndex(name);
    const SANE_Option_Descriptor* d = index ? sane_get_option_descriptor(m_handle, index) : nullptr;
    if (!d || !SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap)) {
        if (error)
            *error = QStringLiteral("The scanner has no option \"%1\" to set now.").arg(name);
        return false;
    }
    // At least one word is reserved: an int option of size 4 takes one word, and an array of three
    // ints of size 12 takes three.
    std::vector<char> buffer(size_t(std::max<SANE_Int>(d->size, sizeof(SANE_Word))), 0);
    switch (d->type) {
    case SANE_TYPE_BOOL:
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED: {
        const SANE_Word w = d->type == SANE_TYPE_BOOL    ? (value.toBool() ? SANE_TRUE : SANE_FALSE)
                            : d->type == SANE_TYPE_FIXED ? SANE_FIX(value.toDouble())
                                                         : SANE_Word(value.toInt());
        // An array option takes the value in every element.
        auto* words = reinterpret_cast<SANE_Word*>(buffer.data());
        for (size_t i = 0; i < buffer.size() / sizeof(SANE_Word); ++i)
            words[i] = w;
        break;
    }
    case SANE_TYPE_STRING: {
        const QByteArray utf8 = value.toString().toUtf8();
        // The zero-filled buffer must keep room for the terminating zero: with size 32, text of up
        // to 31 bytes fits.
        if (utf8.size() >= qsizetype(buffer.size())) {
            if (error)
                *error = QStringLiteral("The value \"%1\" is too long for the scanner's option \"%2\".")
                             .arg(value.toString(), name);
            return false;
        }
        std::copy(utf8.begin(), utf8.end(), buffer.begin());
        break;
    }
    default:
        if (error)
            *error = QStringLiteral("The scanner's option \"%1\" takes no value.").arg(name);
        return false;
    }
    SANE_Int info = 0;
    const SANE_Status status = sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, buffer.data(), &info);
    // The reload flag is honoured even when the set failed, so the next lookup learns the options
    // again.
    if (info & SANE_INFO_RELOAD_OPTIONS)
        m_optionsStale = true;
    if (status != SANE_STATUS_GOOD) {
        if (error)
            *error = QStringLiteral("%1 (option \"%2\")").arg(statusText(status), name);
        return false;
    }
    return true;
}

bool SaneSession::applySettings(const ScanSettings& settings, QString* error)
{
    // The main options are set only where the device has them: a camera without a source
    // still scans.
    QString ignored;
    // Source and mode go first; if a change reloads the options, optionIndex learns them again
    // before resolution is looked up.
    if (!settings.source.isEmpty() && optionIndex(SANE_NAME_SCAN_SOURCE))
        if (!setOption(SANE_NAME_SCAN_SOURCE, settings.source, error))
            return false;
    if (!settings.mode.isEmpty() && optionIndex(SANE_NAME_SCAN_MODE))
        if (!setOption(SANE_NAME_SCAN_MODE, settings.mode, error))
            return false;
    // A resolution that fails is ignored, while a failing extra option stops the scan.
    if (settings.resolution > 0 && optionIndex(SANE_NAME_SCAN_RESOLUTION))
        setOption(SANE_NAME_SCAN_RESOLUTION, settings.resolution, &ignored); // the device rounds or keeps its own
    for (const auto& [name, value] : settings.extra)
        if (!setOption(name, value, error))
            return false;
    return true;
}

QString SaneSession::stringValue(int index)
{
    const SANE_Option_Descriptor* d = index ? sane_get_option_descriptor(m_handle, index) : nullptr;
    if (!d || d->type != SANE_TYPE_STRING || !SANE_OPTION_IS_ACTIVE(d->cap) || d->size <= 0)
        return {};
    // The extra zero byte terminates a value that fills the whole option.
    std::vector<char> buffer(size_t(d->size) + 1, 0);
    if (sane_control_option(m_handle, index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) != SANE_STATUS_GOOD)
        return {};
    return QString::fromUtf8(buffer.data());
}

int SaneSession::resolutionValue()
{
    const int index = optionIndex(SANE_NAME_SCAN_RESOLUTION);
    const SANE_Option_Descriptor* d = index ? sane_get_option_descriptor(m_handle, index) : nullptr;
    if (!d || !SANE_OPTION_IS_ACTIVE(d->cap) || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED))
        return 0;
    // For an array option, only the first element is taken.
    std::vector<SANE_Word> words(size_t(std::max<SANE_Int>(d->size / SANE_Int(sizeof(SANE_Word)), 1)), 0);
    if (sane_control_option(m_handle, index, SANE_ACTION_GET_VALUE, words.data(), nullptr) != SANE_STATUS_GOOD)
        return 0;
    return wordToInt(words[0], d->type);
}

ScannerOptions SaneSession::describe()
{
    ScannerOptions o;
    auto stringList = [this](const char* name, QStringList& values, QString& current) {
        const int index = optionIndex(name);
        const SANE_Option_Descriptor* d = index ? sane_get_option_descriptor(m_handle, index) : nullptr;
        if (!d || !SANE_OPTION_IS_ACTIVE(d->cap) || d->type != SANE_TYPE_STRING)
            return;
        // Choices are listed only for a string-list constraint; the current value is read either
        // way.
        if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
            for (int i = 0; d->constraint.string_list[i]; ++i)
                values << QString::fromUtf8(d->constraint.string_list[i]);
        current = stringValue(index);
    };
    stringList(SANE_NAME_SCAN_SOURCE, o.sources, o.source);
    stringList(SANE_NAME_SCAN_MODE, o.modes, o.mode);
    const int index = optionIndex(SANE_NAME_SCAN_RESOLUTION);
    if (const SANE_Option_Descriptor* d = index ? sane_get_option_descriptor(m_handle, index) : nullptr;
        d && SANE_OPTION_IS_ACTIVE(d->cap) && (d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED)) {
        if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            // Element 0 holds the count: {3, 150, 300, 600} gives 150, 300 and 600.
            for (int i = 1; i <= d->constraint.word_list[0]; ++i)
                o.resolutions << wordToInt(d->constraint.word_list[i], d->type);
        } else if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
            o.minResolution = wordToInt(d->constraint.range->min, d->type);
            o.maxResolution = wordToInt(d->constraint.range->max, d->type);
            o.resolutionStep = wordToInt(d->constraint.range->quant, d->type);
        }
        o.resolution = resolutionValue();
    }
    return o;
}

void SaneSession::readOptions(const QString& device, const ScanSettings& settings)
{
    if (SANE_Status s = open(device); s != SANE_STATUS_GOOD) {
        Q_EMIT optionsRead(device, {}, statusText(s));
        return;
    }
    QString error;
    // A setting that fails does not stop the description; its reason is sent with the options.
    applySettings(settings, &error);
    Q_EMIT optionsRead(device, describe(), error);
}

bool SaneSession::feederSelected()
{
    // "Automatic Document Feeder" and "ADF" match, while "Flatbed" does not; "adf" must stand as a
    // whole word.
    static const QRegularExpression feeder(QStringLiteral("feeder|\\badf\\b|automatic"),
                                           QRegularExpression::CaseInsensitiveOption);
    return stringValue(optionIndex(SANE_NAME_SCAN_SOURCE)).contains(feeder);
}

// scan has already started the first frame; only later frames of a three-pass scan are started
// here. Each frame is read until EOF.
SANE_Status SaneSession::readPage(int index, ScannedPage& page, QString* error)
{
    PageAssembler assembler;
    std::vector<char> buffer(64 * 1024);
    int lastPercent = -1;
    for (bool first = true;; first = false) {
        if (!first) {
            // The next colour band of a three-pass scan.
            if (SANE_Status s = sane_start(m_handle); s != SANE_STATUS_GOOD)
                return s;
            m_cancel.begin(m_handle);
        }
        SANE_Parameters p{};
        if (SANE_Status s = sane_get_parameters(m_handle, &p); s != SANE_STATUS_GOOD)
            return s;
        if (!assembler.startFrame(p, error))
            return SANE_STATUS_INVAL;
        const int frames = assembler.threePass() ? 3 : 1;
        bool finishing = false;
        for (;;) {
            // The rest of the pass fits in the pipe: the reader may be writing its last bytes.
            // Let it finish before the read that ends the pass.
            if (const qint64 expected = assembler.expectedBytes();
                !finishing && expected >= 0 && expected - assembler.receivedBytes() <= kPipeBytes) {
                finishing = true;
                std::this_thread::sleep_for(kReaderFinish);
            }
            SANE_Int length = 0;
            const SANE_Status s =
                sane_read(m_handle, reinterpret_cast<SANE_Byte*>(buffer.data()), SANE_Int(buffer.size()), &length);
            // Some backends end a cancelled read with EOF: a page stopped midway is still dropped.
            if (m_cancel.requested)
                return SANE_STATUS_CANCELLED;
            if (s == SANE_STATUS_EOF)
                break;
            if (s != SANE_STATUS_GOOD)
                return s;
            if (!assembler.append(buffer.data(), length, error))
                return SANE_STATUS_NO_MEM;
            if (const qint64 expected = assembler.expectedBytes(); expected > 0) {
                const int done = int(100 * assembler.receivedBytes() / expected);
                // For the second band of a three-pass scan, half read: ((2 - 1) * 100 + 50) / 3 =
                // 50; a single frame reports done directly.
                const int percent = ((assembler.framesStarted() - 1) * 100 + done) / frames;
                if (percent != lastPercent)
                    Q_EMIT pageProgress(index, lastPercent = percent);
            }
        }
        // The page ends at the frame marked last, or after three frames, whichever comes first.
        if (p.last_frame || assembler.framesStarted() >= 3)
            break;
    }
    page.image = assembler.finish(error);
    if (page.image.isNull())
        return SANE_STATUS_INVAL;
    page.index = index;
    page.resolution = resolutionValue();
    if (page.resolution > 0) {
        // Dots per inch become dots per metre: 300 / 0.0254 gives 11811.
        const int perMetre = qRound(page.resolution / 0.0254);
        page.image.setDotsPerMeterX(perMetre);
        page.image.setDotsPerMeterY(perMetre);
    }
    return SANE_STATUS_GOOD;
}

void SaneSession::scan(const QString& device, const ScanSettings& settings)
{
    ScanOutcome outcome;
    auto finish = [&](ScanOutcome::End end, const QString& error = {}) {
        // end clears the handle under the lock first, so no cancel from another thread reaches it;
        // settle then waits out the latest reader's kSettle window before this thread cancels.
        m_cancel.end();
        if (m_handle) {
            m_cancel.settle();
            sane_cancel(m_handle); // ends the batch; harmless when it already ended
        }
        outcome.end = end;
        outcome.error = error;
        Q_EMIT scanFinished(outcome);
    };
    if (SANE_Status s = open(device); s != SANE_STATUS_GOOD)
        return finish(ScanOutcome::Failed, statusText(s));
    QString error;
    if (!applySettings(settings, &error))
        return finish(ScanOutcome::Failed, error);
    const bool feeder = feederSelected();
    for (int index = 0;; ++index) {
        if (m_cancel.requested)
            return finish(ScanOutcome::Stopped);
        const SANE_Status started = sane_start(m_handle);
        // An empty feeder counts as done only after at least one page; on the first page it is a
        // failure, unless a cancel was requested.
        if (started == SANE_STATUS_NO_DOCS && feeder && index > 0)
            return finish(ScanOutcome::Done); // the feeder ran empty
        // A start that fails after a cancel request counts as a stop, not a failure.
        if (started == SANE_STATUS_CANCELLED || (started != SANE_STATUS_GOOD && m_cancel.requested))
            return finish(ScanOutcome::Stopped);
        if (started != SANE_STATUS_GOOD)
            return finish(ScanOutcome::Failed, statusText(started));
        // This comes after sane_start succeeds, so a cancel from now on can reach this pass.
        m_cancel.begin(m_handle);
        Q_EMIT pageStarted(index);
        ScannedPage page;
        error.clear();
        const SANE_Status read = readPage(index, page, &error);
        if (read == SANE_STATUS_CANCELLED || (read != SANE_STATUS_GOOD && m_cancel.requested))
            return finish(ScanOutcome::Stopped); // the page being read is dropped
        if (read != SANE_STATUS_GOOD)
            return finish(ScanOutcome::Failed, error.isEmpty() ? statusText(read) : error);
        ++outcome.pages;
        Q_EMIT pageScanned(page);
        // Without a feeder, each scan reads exactly one page.
        if (!feeder)
            return finish(ScanOutcome::Done);
    }
}

} // namespace platform::sane
