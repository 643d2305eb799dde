#pragma once

#include <gio/gio.h>

#include "platform/platform.h"

namespace orvel::platform::gtk {

// What the browser shows of a server certificate: names and validity, with
// empty names and zero times where the certificate does not say.
PageCertificate page_certificate(GTlsCertificate* certificate);

// The one problem reported for a failed certificate check, the most
// specific first.
CertProblem cert_problem(GTlsCertificateFlags errors);

}  // namespace orvel::platform::gtk
