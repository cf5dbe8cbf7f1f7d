#pragma once

#include <string>

namespace zarnel::test
{

/** Makes the test process act as the build with this product id while it lives.
    The display name follows from the id; the previous identity returns afterwards. */
class ScopedBuildProduct
{
public:
    explicit ScopedBuildProduct (const std::string& productId);
    ~ScopedBuildProduct();

    ScopedBuildProduct (const ScopedBuildProduct&) = delete;
    ScopedBuildProduct& operator= (const ScopedBuildProduct&) = delete;

private:
    std::string previous;
};

/** The display name of a product id, or an empty text for an unknown id. */
const char* displayNameForProduct (const std::string& productId);

} // namespace zarnel::test
