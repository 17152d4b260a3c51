#include "app/interface/features/analyses/month_section.h"

namespace tessaro {

MonthSection::~MonthSection() = default;

} // namespace tessaro
