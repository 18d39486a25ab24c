#pragma once

#include <string>
#include <vmime/security/cert/certificateVerifier.hpp>

namespace platform::vmimemail {

// Checks a server's certificate chain with GnuTLS path validation: every signature up to an
// authority in the system's store or in the account's extra certificate file, validity
// dates, the key purpose (TLS server) and the host name. vmime's own default verifier matches
// issuers by name only, so a certificate signed by a look-alike of a real intermediate
// passes it; this one checks the signatures.
//
// A refusal throws vmime::security::cert::certificateException with the text
// "The certificate of HOST is not trusted: REASON."
class GnuTlsCertificateVerifier : public vmime::security::cert::certificateVerifier
{
public:
    explicit GnuTlsCertificateVerifier(std::string extraAuthorityFile);

    void verify(vmime::shared_ptr<vmime::security::cert::certificateChain> chain,
                const vmime::string& hostname) override;

private:
    std::string m_extraAuthorityFile;
};

} // namespace platform::vmimemail
