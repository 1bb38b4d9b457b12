// SPDX-License-Identifier: GPL-3.0-or-later
#include "print_server.h"

#include "cups_requests.h"
#include "job_withdrawal.h"

#include <QMarginsF>
#include <QPageSize>

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace printing {

namespace {

// A printer that states no resolution, or a low one, still gets raster parts (if a
// style ever draws one) sharp at the bench: the page itself is vectors.
constexpr int lowest_page_resolution = 300;
// The name every job of the program has in the queue (cups-pdf makes it the PDF's title).
constexpr const char* job_name = "KORVANE";

class Talk {
public:
    Talk(const SendRequest& request, const GiveUp& give_up)
        : request_(request), watch_{&give_up, request.started + request.limit}
    {
    }

    SendOutcome run();

private:
    [[nodiscard]] SendOutcome timed_out(const QString& doing) const;
    [[nodiscard]] SendOutcome unanswered(const QString& doing, http_status_t status) const;
    [[nodiscard]] SendOutcome refused(const QString& printer, const QString& doing,
                                      ipp_t* response) const;
    // A step after the job was created failed, unanswered (no answer) or refused: the
    // outcome says which, and the job, still held, is withdrawn.
    [[nodiscard]] SendOutcome withdrawn(const PrinterPlace& place, int job, const QString& printer,
                                        const QString& doing, ipp_t* answer) const;
    [[nodiscard]] SendOutcome library_failed(const QString& doing) const;
    [[nodiscard]] QPageLayout default_page(cups_dest_t* dest, cups_dinfo_t* info) const;
    [[nodiscard]] int resolution(cups_dest_t* dest, cups_dinfo_t* info) const;
    SendOutcome send(const cups_dest_t& dest, const QByteArray& document);

    const SendRequest& request_;
    Watch watch_;
    Connection http_;
    QString server_ = server_name();
};

SendOutcome Talk::timed_out(const QString& doing) const
{
    return {SendOutcome::Kind::failed,
            QStringLiteral("the print server (%1) did not answer within %2 seconds while %3.")
                .arg(server_)
                .arg(request_.limit.count())
                .arg(doing)};
}

// No answer to a request: its wait was cut short, the server turned it down before it
// was read, or the connection broke under it.
SendOutcome Talk::unanswered(const QString& doing, http_status_t status) const
{
    if (watch_.cut_short) {
        return timed_out(doing);
    }
    if (status >= HTTP_STATUS_MULTIPLE_CHOICES) {
        return {SendOutcome::Kind::failed,
                QStringLiteral("the print server (%1) failed while %2: %3")
                    .arg(server_, doing, from_cups(httpStatus(status)))};
    }
    // libcups reports the end of the stream as a broken pipe: that is no reason of its own.
    const int error = httpError(http_.get());
    const QString detail =
        error != 0 && error != EPIPE
            ? QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(error)))
            : QString();
    return {SendOutcome::Kind::failed,
            QStringLiteral("the print server (%1) went away while %2: the connection closed "
                           "without an answer%3.")
                .arg(server_, doing, detail)};
}

SendOutcome Talk::refused(const QString& printer, const QString& doing, ipp_t* response) const
{
    const ipp_status_t status = ippGetStatusCode(response);
    if (status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS || status == IPP_STATUS_ERROR_FORBIDDEN ||
        status == IPP_STATUS_ERROR_NOT_AUTHORIZED || status == IPP_STATUS_ERROR_NOT_FOUND ||
        status == IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED) {
        return {SendOutcome::Kind::failed, QStringLiteral("the printer \"%1\" refused the job: %2")
                                               .arg(printer, answer_words(response))};
    }
    return {SendOutcome::Kind::failed, QStringLiteral("the print server (%1) failed while %2: %3")
                                           .arg(server_, doing, answer_words(response))};
}

// A step that libcups takes as a whole (listing the printers, asking for the paper)
// failed: libcups has set its last error from the server's answer, or from the HTTP
// failure, unless the connection broke or the wait was cut short.
SendOutcome Talk::library_failed(const QString& doing) const
{
    if (watch_.cut_short) {
        return timed_out(doing);
    }
    if (httpError(http_.get()) != 0 || cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) {
        return unanswered(doing, HTTP_STATUS_ERROR);
    }
    return {SendOutcome::Kind::failed, QStringLiteral("the print server (%1) failed while %2: %3")
                                           .arg(server_, doing, from_cups(cupsLastErrorString()))};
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

SendOutcome Talk::withdrawn(const PrinterPlace& place, int job, const QString& printer,
                            const QString& doing, ipp_t* answer) const
{
    const SendOutcome outcome = answer == nullptr ? unanswered(doing, httpGetStatus(http_.get()))
                                                  : refused(printer, doing, answer);
    withdraw({place, job, nullptr});
    return outcome;
}

// The job is created held, gets its one document, and is released only once the
// server has confirmed the whole document: a job that the program gives up on before
// that cannot print by itself, whatever the server does later, and is withdrawn.
SendOutcome Talk::send(const cups_dest_t& dest, const QByteArray& document)
{
    const QString printer = QString::fromUtf8(dest.name);
    // A server that answers slowly but never falls silent for a whole slice is not cut
    // short inside a call: past the limit, no job is started that nobody waits for.
    if (watch_.over()) {
        watch_.cut_short = true;
        return timed_out(QStringLiteral("making the page for \"%1\"").arg(printer));
    }
    const PrinterPlace place = printer_place(dest);
    const char* resource = place.resource.c_str();

    const QString creating = QStringLiteral("creating the job on \"%1\"").arg(printer);
    ipp_t* create = job_request(IPP_OP_CREATE_JOB, place, 0);
    ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, job_name);
    if (request_.copies > 1) {
        ippAddInteger(create, IPP_TAG_JOB, IPP_TAG_INTEGER, "copies", request_.copies);
    }
    ippAddString(create, IPP_TAG_JOB, IPP_TAG_KEYWORD, "job-hold-until", nullptr, "indefinite");
    const Response created(cupsDoRequest(http_.get(), create, resource));
    if (created == nullptr) {
        // Only a server that is still there, silent, can answer it later.
        const SendOutcome outcome = unanswered(creating, httpGetStatus(http_.get()));
        if (watch_.cut_short) {
            withdraw({place, 0, std::move(http_)});
        }
        return outcome;
    }
    if (ipp_failed(ippGetStatusCode(created.get()))) {
        return refused(printer, creating, created.get());
    }
    const int job = job_id(created.get());
    if (job <= 0) {
        return {SendOutcome::Kind::failed,
                QStringLiteral("the print server (%1) failed while %2: it gave no job number.")
                    .arg(server_, creating)};
    }

    const QString sending = QStringLiteral("sending the page to \"%1\"").arg(printer);
    const Response sent = [&] {
        ipp_t* request = job_request(IPP_OP_SEND_DOCUMENT, place, job);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr, job_name);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                     CUPS_FORMAT_PDF);
        ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
        http_status_t status =
            cupsSendRequest(http_.get(), request, resource,
                            ippLength(request) + static_cast<size_t>(document.size()));
        if (status == HTTP_STATUS_CONTINUE) {
            status = cupsWriteRequestData(http_.get(), document.constData(),
                                          static_cast<size_t>(document.size()));
        }
        Response response;
        if (status == HTTP_STATUS_CONTINUE || status == HTTP_STATUS_OK) {
            response.reset(cupsGetResponse(http_.get(), resource));
        }
        ippDelete(request);
        return response;
    }();
    if (sent == nullptr || ipp_failed(ippGetStatusCode(sent.get()))) {
        return withdrawn(place, job, printer, sending, sent.get());
    }

    const QString releasing = QStringLiteral("starting the job on \"%1\"").arg(printer);
    const Response released(
        cupsDoRequest(http_.get(), job_request(IPP_OP_RELEASE_JOB, place, job), resource));
    if (released == nullptr || ipp_failed(ippGetStatusCode(released.get()))) {
        return withdrawn(place, job, printer, releasing, released.get());
    }
    return {SendOutcome::Kind::printed, {}};
}

SendOutcome Talk::run()
{
    http_ = connect_watched(watch_);
    if (http_ == nullptr) {
        const int error = errno;
        return {SendOutcome::Kind::no_print_server,
                QStringLiteral("no print server answers at %1 (%2).")
                    .arg(server_, QString::fromLocal8Bit(std::strerror(error)))};
    }

    cups_dest_t* dests = nullptr;
    const int dest_count = cupsGetDests2(http_.get(), &dests);
    struct FreeDests {
        int count;
        cups_dest_t* dests;
        ~FreeDests() { cupsFreeDests(count, dests); }
    } free_dests{dest_count, dests};
    // A list cut short may lack the default printer: it is no answer.
    if (watch_.cut_short || (dest_count == 0 && ipp_failed(cupsLastError()) &&
                             cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)) {
        return library_failed(QStringLiteral("listing the printers"));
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
    if (watch_.cut_short || (info == nullptr && ipp_failed(cupsLastError()))) {
        return library_failed(
            QStringLiteral("asking \"%1\" for its paper").arg(QString::fromUtf8(dest->name)));
    }
    const QPageLayout page = request_.page ? *request_.page : default_page(dest, info.get());
    const QByteArray document = window_as_pdf(request_.window, page, resolution(dest, info.get()));
    if (document.isEmpty()) {
        return {SendOutcome::Kind::failed, QStringLiteral("the page could not be made.")};
    }
    return send(*dest, document);
}

}  // namespace

SendOutcome send_to_print_server(const SendRequest& request, const GiveUp& give_up)
{
    Talk talk(request, give_up);
    return talk.run();
}

}  // namespace printing
