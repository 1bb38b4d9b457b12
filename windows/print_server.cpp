// SPDX-License-Identifier: GPL-3.0-or-later
#include "print_server.h"

#include <QMarginsF>
#include <QPageSize>

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace windows {

namespace {

using Clock = std::chrono::steady_clock;

// A printer that states no resolution, or a low one, still gets raster parts (if a
// style ever draws one) sharp at the bench: the page itself is vectors.
constexpr int lowest_page_resolution = 300;
// How often a wait on the server looks at the deadline and at the window giving up.
constexpr double wait_slice_seconds = 0.25;

struct Watch {
    const GiveUp& give_up;
    Clock::time_point deadline;
    bool cut_short = false;
};

// libcups calls this whenever the server has been silent for one slice; 0 ends the
// wait and fails the call under way.
int keep_waiting(http_t* /*http*/, void* data)
{
    auto& watch = *static_cast<Watch*>(data);
    if (watch.give_up.load() || Clock::now() >= watch.deadline) {
        watch.cut_short = true;
        return 0;
    }
    return 1;
}

QString from_cups(const char* text)
{
    return QString::fromUtf8(text != nullptr ? text : "").trimmed();
}

bool ipp_failed(ipp_status_t status)
{
    return status > IPP_STATUS_OK_EVENTS_COMPLETE;
}

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
struct DestInfoFree {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

class Talk {
public:
    Talk(const SendRequest& request, const GiveUp& give_up)
        : request_(request), watch_{give_up, request.started + request.limit}
    {
    }

    SendOutcome run();

private:
    [[nodiscard]] SendOutcome failure(const QString& doing) const;
    [[nodiscard]] QPageLayout default_page(cups_dest_t* dest, cups_dinfo_t* info) const;
    [[nodiscard]] int resolution(cups_dest_t* dest, cups_dinfo_t* info) const;
    SendOutcome send(cups_dest_t* dest, cups_dinfo_t* info, const QByteArray& document);

    const SendRequest& request_;
    Watch watch_;
    std::unique_ptr<http_t, HttpClose> http_;
    QString server_ = from_cups(cupsServer());
};

SendOutcome Talk::failure(const QString& doing) const
{
    if (watch_.cut_short) {
        return {SendOutcome::Kind::failed,
                QStringLiteral("the print server (%1) did not answer within %2 seconds while %3.")
                    .arg(server_)
                    .arg(request_.limit.count())
                    .arg(doing)};
    }
    const int error = httpError(http_.get());
    const QString words = from_cups(cupsLastErrorString());
    // A server that dies leaves a connection closed under the request: libcups sees
    // the end of the stream or a reset, and calls the server unavailable.
    if (error == EPIPE || error == ECONNRESET || error == ENOTCONN ||
        cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) {
        const QString detail =
            words.isEmpty() ? QString::fromLocal8Bit(std::strerror(error)) : words;
        return {SendOutcome::Kind::failed,
                QStringLiteral("the print server (%1) went away while %2: the connection closed "
                               "without an answer (%3).")
                    .arg(server_, doing, detail)};
    }
    return {SendOutcome::Kind::failed,
            QStringLiteral("the print server (%1) failed while %2: %3").arg(server_, doing, words)};
}

QPageLayout Talk::default_page(cups_dest_t* dest, cups_dinfo_t* info) const
{
    cups_size_t size{};
    // Without a stated default the page is A4, the paper of most of the world.
    if (info == nullptr ||
        cupsGetDestMediaDefault(http_.get(), dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size) == 0 ||
        size.width <= 0 || size.length <= 0) {
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(),
                           QPageLayout::Millimeter);
    }
    // CUPS gives hundredths of a millimetre. The picture goes centred within the widest
    // of the four unprintable edges all round: which edge of the portrait sheet becomes
    // which of the landscape page is the driver's business.
    const double margin = std::max({size.left, size.right, size.top, size.bottom, 0}) / 100.0;
    const QPageSize paper(QSizeF(size.width / 100.0, size.length / 100.0), QPageSize::Millimeter,
                          QString(), QPageSize::FuzzyMatch);
    return QPageLayout(paper, QPageLayout::Landscape, QMarginsF(margin, margin, margin, margin),
                       QPageLayout::Millimeter);
}

int Talk::resolution(cups_dest_t* dest, cups_dinfo_t* info) const
{
    ipp_attribute_t* stated =
        info != nullptr ? cupsFindDestDefault(http_.get(), dest, info, "printer-resolution")
                        : nullptr;
    if (stated == nullptr) {
        return lowest_page_resolution;
    }
    int down = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    int across = ippGetResolution(stated, 0, &down, &units);
    if (units == IPP_RES_PER_CM) {
        across = across * 254 / 100;
    }
    return std::max(across, lowest_page_resolution);
}

SendOutcome Talk::send(cups_dest_t* dest, cups_dinfo_t* info, const QByteArray& document)
{
    const QString printer = QString::fromUtf8(dest->name);
    cups_option_t* options = nullptr;
    int option_count = 0;
    if (request_.copies > 1) {
        option_count = cupsAddOption("copies", std::to_string(request_.copies).c_str(),
                                     option_count, &options);
    }
    // A server that answers slowly but never falls silent for a whole slice is not cut
    // short inside a call: past the limit, no job is started that nobody waits for.
    if (watch_.give_up.load() || Clock::now() >= watch_.deadline) {
        cupsFreeOptions(option_count, options);
        watch_.cut_short = true;
        return failure(QStringLiteral("making the page for \"%1\"").arg(printer));
    }
    int job = 0;
    const ipp_status_t created =
        cupsCreateDestJob(http_.get(), dest, info, &job, "KORVANE", option_count, options);
    if (ipp_failed(created) || job <= 0) {
        cupsFreeOptions(option_count, options);
        if (created == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS ||
            created == IPP_STATUS_ERROR_FORBIDDEN || created == IPP_STATUS_ERROR_NOT_AUTHORIZED ||
            created == IPP_STATUS_ERROR_NOT_FOUND) {
            return {SendOutcome::Kind::failed,
                    QStringLiteral("the printer \"%1\" refused the job: %2")
                        .arg(printer, from_cups(cupsLastErrorString()))};
        }
        return failure(QStringLiteral("creating the job on \"%1\"").arg(printer));
    }
    bool sent = cupsStartDestDocument(http_.get(), dest, info, job, "KORVANE", CUPS_FORMAT_PDF,
                                      option_count, options, 1) == HTTP_STATUS_CONTINUE;
    cupsFreeOptions(option_count, options);
    sent =
        sent && cupsWriteRequestData(http_.get(), document.constData(),
                                     static_cast<size_t>(document.size())) == HTTP_STATUS_CONTINUE;
    // The finish reads the server's answer to the whole document, also after a failed
    // write, so that the outcome carries the server's own words.
    const ipp_status_t finished = cupsFinishDestDocument(http_.get(), dest, info);
    if (sent && !ipp_failed(finished) && !watch_.give_up.load()) {
        return {SendOutcome::Kind::printed, {}};
    }
    SendOutcome outcome = ipp_failed(finished) && !watch_.cut_short &&
                                  (finished == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS ||
                                   finished == IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED)
                              ? SendOutcome{SendOutcome::Kind::failed,
                                            QStringLiteral("the printer \"%1\" refused the job: %2")
                                                .arg(printer, from_cups(cupsLastErrorString()))}
                              : failure(QStringLiteral("sending the page to \"%1\"").arg(printer));
    // Told that nothing was printed, the user must not find a page later: a job left
    // half sent is withdrawn, as far as the server still listens.
    watch_.deadline = Clock::now() + std::chrono::seconds(1);
    cupsCancelDestJob(http_.get(), dest, job);
    return outcome;
}

SendOutcome Talk::run()
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(watch_.deadline - Clock::now());
    http_.reset(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             static_cast<int>(std::max<long long>(left.count(), 1)), nullptr));
    if (http_ == nullptr) {
        const int error = errno;
        return {SendOutcome::Kind::no_print_server,
                QStringLiteral("no print server answers at %1 (%2).")
                    .arg(server_, QString::fromLocal8Bit(std::strerror(error)))};
    }
    httpSetTimeout(http_.get(), wait_slice_seconds, keep_waiting, &watch_);

    cups_dest_t* dests = nullptr;
    const int dest_count = cupsGetDests2(http_.get(), &dests);
    struct FreeDests {
        int count;
        cups_dest_t* dests;
        ~FreeDests() { cupsFreeDests(count, dests); }
    } free_dests{dest_count, dests};
    if (dest_count == 0 && (watch_.cut_short || (ipp_failed(cupsLastError()) &&
                                                 cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND))) {
        return failure(QStringLiteral("listing the printers"));
    }
    const QByteArray wanted = request_.printer.value_or(QString()).toUtf8();
    cups_dest_t* dest =
        cupsGetDest(request_.printer ? wanted.constData() : nullptr, nullptr, dest_count, dests);
    if (dest == nullptr) {
        if (request_.printer) {
            return {SendOutcome::Kind::failed,
                    QStringLiteral("the print server (%1) has no printer \"%2\".")
                        .arg(server_, *request_.printer)};
        }
        return {SendOutcome::Kind::no_default_printer,
                dest_count == 0 ? QStringLiteral("no printer is set up.")
                                : QStringLiteral("no printer is chosen as the default.")};
    }

    const std::unique_ptr<cups_dinfo_t, DestInfoFree> info(cupsCopyDestInfo(http_.get(), dest));
    if (info == nullptr && (watch_.cut_short || ipp_failed(cupsLastError()))) {
        return failure(
            QStringLiteral("asking \"%1\" for its paper").arg(QString::fromUtf8(dest->name)));
    }
    const QPageLayout page = request_.page ? *request_.page : default_page(dest, info.get());
    const QByteArray document = window_as_pdf(request_.window, page, resolution(dest, info.get()));
    if (document.isEmpty()) {
        return {SendOutcome::Kind::failed, QStringLiteral("the page could not be made.")};
    }
    return send(dest, info.get(), document);
}

}  // namespace

SendOutcome send_to_print_server(const SendRequest& request, const GiveUp& give_up)
{
    Talk talk(request, give_up);
    return talk.run();
}

}  // namespace windows
