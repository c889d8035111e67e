#pragma once

// The namespaces of the published standards that hand-written envelopes declare, kept in one
// place for every writer.
namespace Soap {

inline constexpr char kSoap11EnvNs[] = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr char kSoap12EnvNs[] = "http://www.w3.org/2003/05/soap-envelope";
inline constexpr char kSoap11EncNs[] = "http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr char kSoap12EncNs[] = "http://www.w3.org/2003/05/soap-encoding";
inline constexpr char kXsiNs[] = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr char kXsdNs[] = "http://www.w3.org/2001/XMLSchema";
// WS-Addressing 1.0 (2005) and its anonymous address, and the submission of August 2004.
inline constexpr char kWsa2005Ns[] = "http://www.w3.org/2005/08/addressing";
inline constexpr char kWsa2005Anonymous[] = "http://www.w3.org/2005/08/addressing/anonymous";
inline constexpr char kWsa2004Ns[] = "http://schemas.xmlsoap.org/ws/2004/08/addressing";
// OASIS WS-Security 1.0: the extension and utility schemas and the plain-text password type.
inline constexpr char kWsseNs[] = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";
inline constexpr char kWsuNs[] = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";
inline constexpr char kPasswordTextType[] =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordText";

}  // namespace Soap
