#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

namespace platform {

// A scanner or camera as the scanner interface lists it.
struct ScannerDevice
{
    QString name; // what opens it, e.g. "test:0" or "epson2:libusb:001:004"
    QString vendor;
    QString model;
    QString type; // "flatbed scanner", "virtual device", ...
};

// The device's main options with the values it allows now. An option the device does not have
// has no values and an empty current value. Resolution is either a list or a range.
struct ScannerOptions
{
    QStringList sources; // "Flatbed", "Automatic Document Feeder", ... as the device names them
    QString source;
    QStringList modes; // "Color", "Gray", "Lineart", ...
    QString mode;
    QList<int> resolutions; // dots per inch the device allows, when it gives a list
    int minResolution = 0;  // else a range (step 0: any value in it)
    int maxResolution = 0;
    int resolutionStep = 0;
    int resolution = 0; // 0: the device has no resolution option
};

// What a scan asks for. Empty or 0 keeps the device's own value.
struct ScanSettings
{
    QString source;
    QString mode;
    int resolution = 0;
    // Further options by their device names, set in this order after the main ones: a bool, a
    // number or a text, as the option takes it.
    QList<std::pair<QString, QVariant>> extra;
};

// One scanned page: grey (1, 8 or 16 bits) or colour (8 or 16 bits per channel), its dots per
// metre set from the scan resolution.
struct ScannedPage
{
    QImage image;
    int index = 0;      // 0 for the first page of the run
    int resolution = 0; // dots per inch
};

// How a run ended. Stopped (cancel) is not an error: pages handed over before it stay handed
// over, the page that was being read is dropped.
struct ScanOutcome
{
    enum End { Done, Stopped, Failed };
    End end = Done;
    int pages = 0;
    // Failed: the scanner's own text for its status ("Document feeder jammed") or why the page
    // was refused.
    QString error;
};

// The scanner interface. Every call returns at once; the work runs on the scanner's own thread
// and its results arrive as signals on the thread that made the object. One request at a time
// is served, in the order asked. A flatbed gives one page per scan; a document feeder gives
// pages until it reports that it is empty.
class Scanner : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Lists the devices -> devicesListed.
    virtual void listDevices() = 0;
    // Opens `device`, applies `settings` and reports the options as they stand -> optionsRead.
    virtual void readOptions(const QString& device, const ScanSettings& settings) = 0;
    // Scans with `settings` -> pageStarted, pageProgress, pageScanned for each page, scanFinished.
    virtual void scan(const QString& device, const ScanSettings& settings) = 0;
    // Stops a running scan as soon as the device allows. Callable from any thread.
    virtual void cancel() = 0;

Q_SIGNALS:
    // `error` is empty when listing worked (the list may still be empty).
    void devicesListed(const QList<platform::ScannerDevice>& devices, const QString& error);
    void optionsRead(const QString& device, const platform::ScannerOptions& options, const QString& error);
    void pageStarted(int index);
    void pageProgress(int index, int percent);
    void pageScanned(const platform::ScannedPage& page);
    void scanFinished(const platform::ScanOutcome& outcome);
};

} // namespace platform
