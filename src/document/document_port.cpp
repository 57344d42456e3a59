/*
 * Hands out one shared, do-nothing port, built on first use.
 */
#include "document/document_port.h"

DocumentPort& silentPort() {
    static DocumentPort port;
    return port;
}
