#pragma once

namespace zarnel
{

/** The build's short product id ("hub", "strovane", "comp", ...). Defined once per deliverable. */
const char* getBuildProductId();

/** The build's display name ("Zarnel", "Strovane", "Compressor", ...). Defined once per deliverable. */
const char* getBuildProductName();

} // namespace zarnel
