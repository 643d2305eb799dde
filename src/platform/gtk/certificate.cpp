/*
 * Turns a GTlsCertificate into the plain strings and epoch seconds of a PageCertificate, and a set
 * of check errors into a single CertProblem.
 */
#include "platform/gtk/certificate.h"

#include "platform/gtk/glib_util.h"

namespace orvel::platform::gtk {

namespace {

// Releases the GDateTime it is given, as the certificate getters hand over a reference.
// Microseconds become a fraction: 500000 past second 10 gives 10.5.
double epoch_seconds(GDateTime* time) {
  if (!time) return 0;
  const double seconds = static_cast<double>(g_date_time_to_unix(time)) + g_date_time_get_microsecond(time) / 1e6;
  g_date_time_unref(time);
  return seconds;
}

}  // namespace

PageCertificate page_certificate(GTlsCertificate* certificate) {
  if (!certificate) return {};
  return {.subject = take_string(g_tls_certificate_get_subject_name(certificate)),
          .issuer = take_string(g_tls_certificate_get_issuer_name(certificate)),
          .valid_from = epoch_seconds(g_tls_certificate_get_not_valid_before(certificate)),
          .valid_to = epoch_seconds(g_tls_certificate_get_not_valid_after(certificate))};
}

CertProblem cert_problem(GTlsCertificateFlags errors) {
  // Several flags can be set at once; an expired certificate for another host gives BadIdentity.
  if (errors & G_TLS_CERTIFICATE_BAD_IDENTITY) return CertProblem::BadIdentity;
  if (errors & G_TLS_CERTIFICATE_EXPIRED) return CertProblem::Expired;
  if (errors & G_TLS_CERTIFICATE_REVOKED) return CertProblem::Revoked;
  return CertProblem::Other;
}

}  // namespace orvel::platform::gtk
