#pragma once
// The multi-pile report templates, one source file each.
#include "report_templates/template_body.h"

namespace templates {

Body regularReport();
Body henanReport();
Body chongqingReport();
Body railReport();
Body sichuanReport();
Body guizhouReport();
Body hengwanReport();

}  // namespace templates
