#pragma once
#include <array>
#include <string_view>

// The fields an address list is read from and written into, by role.
namespace lumatag::app {

enum class Role { zip5, zip4, zip9, dp, address, OEL, barcode, serial };
inline constexpr int roleCount = 8;

inline constexpr std::array<Role, roleCount> allRoles = {Role::zip5,    Role::zip4,    Role::zip9,
                                                         Role::dp,      Role::address, Role::OEL,
                                                         Role::barcode, Role::serial};

// The 0-based field of each role, -1 when none.
struct FieldRoles {
    std::array<int, roleCount> columns{-1, -1, -1, -1, -1, -1, -1, -1};
    // The roles the person cleared in the field identification dialog of this
    // run and left without a field: a column under such a role's name is the
    // person's own, never one to fill.
    std::array<bool, roleCount> clearedByPerson{};

    int& operator[](Role role) { return columns[static_cast<int>(role)]; }
    int operator[](Role role) const { return columns[static_cast<int>(role)]; }
    bool cleared(Role role) const { return clearedByPerson[static_cast<int>(role)]; }
    bool operator==(const FieldRoles&) const = default;
};

std::string_view roleName(Role role);

}  // namespace lumatag::app
