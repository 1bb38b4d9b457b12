// SPDX-License-Identifier: GPL-3.0-or-later
#include "cups_requests.h"

#include <algorithm>

namespace printing {

// Builds the pieces a talk with the print server is made of, each free of state of its own. A
// printer's destination becomes the URI and resource of its jobs, a request is built on these and
// sent over a watched connection, and the answer is read for its job number or its wording. The
// Watch is shared: the connection keeps a pointer to it, so it must stay alive while that
// connection waits.
int keep_waiting(http_t* /*http*/, void* data)
{
    auto& watch = *static_cast<Watch*>(data);
    if (watch.over()) {
        // Tells the caller that the watch ended the call; Withdrawal::run then stops knocking
        // instead of trying again.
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
    // Successful codes come first and end with this one, so 0x0400, a client error, counts as
    // failed.
    return status > IPP_STATUS_OK_EVENTS_COMPLETE;
}

Connection connect_watched(Watch& watch)
{
    // Negative once the deadline has passed: -40 is raised to 1 below, because httpConnect2 does
    // not connect at all with 0.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(watch.deadline - Clock::now());
    Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                 static_cast<int>(std::max<long long>(left.count(), 1)), nullptr));
    if (http != nullptr) {
        httpSetTimeout(http.get(), wait_slice_seconds, keep_waiting, &watch);
    }
    return http;
}

QString server_name()
{
    const QString server = from_cups(cupsServer());
    if (server.startsWith(QLatin1Char('/'))) {
        return server;
    }
    // "::1" with port 631 becomes "[::1]:631"; without brackets the port would read as part of the
    // address.
    const bool bare_ipv6 =
        server.contains(QLatin1Char(':')) && !server.startsWith(QLatin1Char('['));
    const QString host = bare_ipv6 ? QStringLiteral("[%1]").arg(server) : server;
    return QStringLiteral("%1:%2").arg(host).arg(ippPort());
}

QString answer_words(ipp_t* response)
{
    ipp_attribute_t* message = ippFindAttribute(response, "status-message", IPP_TAG_TEXT);
    return message != nullptr ? from_cups(ippGetString(message, 0, nullptr))
                              : from_cups(ippErrorString(ippGetStatusCode(response)));
}

PrinterPlace printer_place(const cups_dest_t& dest)
{
    PrinterPlace place;
    const char* stated = cupsGetOption("printer-uri-supported", dest.num_options, dest.options);
    char uri[HTTP_MAX_URI];
    if (stated != nullptr) {
        place.uri = stated;
    } else {
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost",
                         ippPort(), "/printers/%s", dest.name);
        place.uri = uri;
    }
    char scheme[HTTP_MAX_URI];
    char user[HTTP_MAX_URI];
    char host[HTTP_MAX_URI];
    char resource[HTTP_MAX_URI];
    int port = 0;
    place.resource = httpSeparateURI(HTTP_URI_CODING_ALL, place.uri.c_str(), scheme, sizeof(scheme),
                                     user, sizeof(user), host, sizeof(host), &port, resource,
                                     sizeof(resource)) >= HTTP_URI_STATUS_OK
                         ? resource
                         : "/";
    return place;
}

ipp_t* job_request(ipp_op_t operation, const PrinterPlace& place, int job)
{
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 place.uri.c_str());
    if (job > 0) {
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    }
    // cupsDoRequest frees the request it is given, so a caller passing it there must not delete
    // it.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    return request;
}

int job_id(ipp_t* response)
{
    ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER);
    return id != nullptr ? ippGetInteger(id, 0) : 0;
}

}  // namespace printing
