/*
 * Validates a server's certificate chain with GnuTLS. `verify` builds a trust list from the system
 * store and an optional PEM file, imports each certificate of vmime's chain from DER, and runs one
 * path check that includes the host name and the TLS server purpose. Every failure leaves through
 * `refuse`, which throws. `TrustList` and `Certificates` free the GnuTLS objects when that
 * exception unwinds. `reasonText` turns the verification status bits into the sentence shown.
 */
#include "platform/vmime/certverifier.h"

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>
#include <memory>
#include <vector>
#include <vmime/security/cert/certificateChain.hpp>
#include <vmime/security/cert/certificateException.hpp>

namespace platform::vmimemail {

namespace {

using vmime::security::cert::certificateException;

// Declared noreturn, so each check in `verify` can call it without returning afterwards.
[[noreturn]] void refuse(const std::string& host, const std::string& reason)
{
    throw certificateException("The certificate of " + host + " is not trusted: " + reason + ".");
}

// The reasons GnuTLS found, in words; its own text for anything not listed.
std::string reasonText(unsigned status)
{
    struct Reason
    {
        unsigned bit;
        const char* text;
    };
    static const Reason reasons[] = {
        {GNUTLS_CERT_SIGNATURE_FAILURE, "a signature in its chain does not match the issuer it names"},
        {GNUTLS_CERT_SIGNER_NOT_FOUND, "it was not issued by a known certificate authority"},
        {GNUTLS_CERT_SIGNER_NOT_CA, "its issuer is not a certificate authority"},
        {GNUTLS_CERT_UNEXPECTED_OWNER, "it was made for another host name"},
        {GNUTLS_CERT_EXPIRED, "it has expired"},
        {GNUTLS_CERT_NOT_ACTIVATED, "it is not valid yet"},
        {GNUTLS_CERT_REVOKED, "it has been revoked"},
        {GNUTLS_CERT_INSECURE_ALGORITHM, "it is signed with an insecure algorithm"},
        {GNUTLS_CERT_PURPOSE_MISMATCH, "it is not meant for a server"},
        {GNUTLS_CERT_SIGNER_CONSTRAINTS_FAILURE, "its issuer may not sign it"},
    };
    std::string out;
    // The status may carry several bits, and each match is joined in table order. For example,
    // EXPIRED together with UNEXPECTED_OWNER gives "it was made for another host name; it has
    // expired".
    for (const Reason& r : reasons)
        if (status & r.bit)
            out += (out.empty() ? "" : "; ") + std::string(r.text);
    // Only bits outside the table fall back to GnuTLS's own printed text, whose buffer is released
    // with `gnutls_free`.
    if (out.empty()) {
        gnutls_datum_t text{};
        if (gnutls_certificate_verification_status_print(status, GNUTLS_CRT_X509, &text, 0) == 0) {
            out.assign(reinterpret_cast<const char*>(text.data), text.size);
            gnutls_free(text.data);
        }
        if (out.empty())
            out = "it failed the check";
    }
    return out;
}

struct TrustList
{
    gnutls_x509_trust_list_t list = nullptr;
    ~TrustList()
    {
        // Passing 1 also releases the authority certificates that were added to the list.
        if (list)
            gnutls_x509_trust_list_deinit(list, 1);
    }
};

struct Certificates
{
    std::vector<gnutls_x509_crt_t> items;
    // Each handle is pushed before its import, so a certificate whose import throws is still
    // released here.
    ~Certificates()
    {
        for (gnutls_x509_crt_t c : items)
            gnutls_x509_crt_deinit(c);
    }
};

} // namespace

GnuTlsCertificateVerifier::GnuTlsCertificateVerifier(std::string extraAuthorityFile)
    : m_extraAuthorityFile(std::move(extraAuthorityFile))
{}

void GnuTlsCertificateVerifier::verify(vmime::shared_ptr<vmime::security::cert::certificateChain> chain,
                                       const vmime::string& hostname)
{
    if (!chain || chain->getCount() == 0)
        refuse(hostname, "the server sent no certificate");

    TrustList trust;
    if (gnutls_x509_trust_list_init(&trust.list, 0) < 0)
        refuse(hostname, "the list of trusted authorities could not be made");
    // The system store may legitimately be empty (a minimal container); the extra file may
    // be all there is.
    const int system = gnutls_x509_trust_list_add_system_trust(trust.list, 0, 0);
    int extra = 0;
    // A configured file that yields no certificate is refused even when the system store is
    // usable.
    if (!m_extraAuthorityFile.empty()) {
        extra = gnutls_x509_trust_list_add_trust_file(trust.list, m_extraAuthorityFile.c_str(), nullptr,
                                                      GNUTLS_X509_FMT_PEM, 0, 0);
        if (extra <= 0)
            refuse(hostname, "the extra certificate file " + m_extraAuthorityFile + " holds no readable certificate");
    }
    // `extra` stays 0 when no file is configured, so an empty system store alone leads to refusal.
    if (system <= 0 && extra <= 0)
        refuse(hostname, "there is no trusted certificate authority on this computer (package ca-certificates)");

    Certificates certs;
    // The certificates keep vmime's order; GnuTLS treats the first one as the server's own.
    for (size_t i = 0; i < chain->getCount(); ++i) {
        const vmime::byteArray der = chain->getAt(i)->getEncoded();
        gnutls_x509_crt_t crt = nullptr;
        if (gnutls_x509_crt_init(&crt) < 0)
            refuse(hostname, "its certificate could not be read");
        certs.items.push_back(crt);
        // The datum only borrows `der`'s bytes for the import call.
        gnutls_datum_t datum{const_cast<unsigned char*>(der.data()), static_cast<unsigned>(der.size())};
        if (gnutls_x509_crt_import(crt, &datum, GNUTLS_X509_FMT_DER) < 0)
            refuse(hostname, "its certificate could not be read");
    }

    // Two typed checks, host name and key purpose; the 2 passed below is their count.
    gnutls_typed_vdata_st checks[2] = {};
    checks[0].type = GNUTLS_DT_DNS_HOSTNAME;
    checks[0].data = reinterpret_cast<unsigned char*>(const_cast<char*>(hostname.c_str()));
    checks[1].type = GNUTLS_DT_KEY_PURPOSE_OID;
    checks[1].data = reinterpret_cast<unsigned char*>(const_cast<char*>(GNUTLS_KP_TLS_WWW_SERVER));
    unsigned status = 0;
    const int rc = gnutls_x509_trust_list_verify_crt2(
        trust.list, certs.items.data(), static_cast<unsigned>(certs.items.size()), checks, 2, 0, &status, nullptr);
    // A negative `rc` means the check itself could not run. A non-zero `status` means it ran and
    // found reasons to reject.
    if (rc < 0)
        refuse(hostname, gnutls_strerror(rc));
    if (status != 0)
        refuse(hostname, reasonText(status));
}

} // namespace platform::vmimemail
