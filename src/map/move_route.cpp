/*
 * Runs a character's move route over successive frames. RunRoute reads the command at routeIndex,
 * resolves its operands with ReadStep and hands it to the turn, setting or movement helpers:
 * settings chain on within one call, while a turn or a movement ends the call. A movement advances
 * the index only if the character is now moving, has just started a jump, or the route's skip flag
 * is set; otherwise it is tried again on the next call. At the end the route loops or, for a
 * forced route, hands back the route and index that InstallForcedRoute saved.
 */
#include "map/move_route.h"

#include "catalog/catalog.h"
#include "data/database_access.h"
#include "data/game_data.h"
#include "game/running_game.h"
#include "interpreter/operands.h"
#include "map/map_event_update.h"
#include "map/map_state.h"
#include "map/upcalls.h"
#include "shell/error_reporter.h"
#include "shell/random_generator.h"
#include "shell/shell_state.h"
#include "variables/variables_state.h"

#include <algorithm>

namespace {

constexpr int32_t kPatternAlsoShownVersion = 306;
constexpr int32_t kGraphicListType = 8;

bool IsThisSelf(int32_t v) {
    return v >= 1100000 && v <= 1199999;
}

bool IsThisInformation(int32_t v) {
    return v >= 9190000 && v <= 9199999;
}

bool IsCommonSelf(int32_t v) {
    return v >= 1600000 && v <= 1699999;
}

// Self operands on such characters become 0 in RewriteOperand and are reported by SetupMoveRoute.
bool HasNoSelfVariables(const Game_Character& c) {
    return c.isPlayer != 0 || c.partyMember != 0;
}

void ReportCommonSelfInRoute() {
    ReportError(true, GetCatalogText(u"[動作指定]ではコモンセルフ変数を利用できません。"), "",
                FormatEventLocation());
}

// The operand made absolute for the character; names a routes cannot use become 0.
int32_t RewriteOperand(const Game_Character& c, int32_t v, bool eventRoute, bool keepInformation) {
    // Only the last digit survives: 1100003 passes 3 to OwnedIdentifier along with the character's
    // id.
    if (IsThisSelf(v)) {
        return HasNoSelfVariables(c) ? 0 : OwnedIdentifier(1000000, 10, c.characterId, v % 10);
    }
    // keepInformation leaves these as they are; ReadStep sets it only for the second operand of
    // codes 28 and 55 in event routes.
    if (IsThisInformation(v) && !keepInformation) {
        return OwnedIdentifier(9100000, 10, c.characterId, v % 10);
    }
    // Common-self operands always read as 0; only event routes report them here.
    if (IsCommonSelf(v)) {
        if (eventRoute) {
            ReportCommonSelfInRoute();
        }
        return 0;
    }
    return v;
}

struct RouteStep {
    int32_t code = 0;
    // Operands made absolute (identifiers), and operand 0 and 1 as values.
    int32_t target = 0;
    int32_t a = 0;
    int32_t b = 0;
    // The raw first operand; the speed, frequency and animation settings take its low 16 bits.
    int32_t literal = 0;
};

RouteStep ReadStep(const Game_Character& c, const MoveRouteCommand& command, bool eventRoute) {
    RouteStep step;
    step.code = command.code;
    const std::vector<int32_t>& args = command.arguments;
    // Lists shorter than the code needs count their missing operands as 0.
    const int32_t first = args.empty() ? 0 : args[0];
    const int32_t second = args.size() < 2 ? 0 : args[1];
    step.literal = first;
    const bool variableCode = step.code == 28 || step.code == 55;
    VariableStore& store = variablesState().variableStore;
    // The first operand serves both as the identifier that codes 28 and 55 write and, once read,
    // as value a.
    step.target = RewriteOperand(c, first, eventRoute, false);
    step.a = GetVariable(store, step.target);
    step.b = GetVariable(store, RewriteOperand(c, second, eventRoute, eventRoute && variableCode));
    return step;
}

// Codes 0–7 step in a fixed direction; any code that is neither a movement nor a turn is a
// setting.
bool IsMovement(int32_t code) {
    return (code >= 0 && code <= 7) || (code >= 16 && code <= 21) || code == 53 || code == 54;
}

bool IsTurn(int32_t code) {
    return (code >= 8 && code <= 15) || (code >= 22 && code <= 27);
}

// Picks one of the first 4 or all 8 facings by masking a random value: with 4 directions only 8,
// 6, 4 and 2 can come. A fixed direction, or a direction count other than 4 or 8, leaves the
// facing unchanged.
void TurnRandomly(Game_Character& c) {
    if (c.directionFixed != 0) {
        return;
    }
    static constexpr int32_t kFacings[8] = {8, 6, 4, 2, 1, 3, 7, 9};
    const int32_t count = gameData().basicSettings.MoveDirectionCount();
    if (count != 8 && count != 4) {
        return;
    }
    const uint32_t r = StepRandom(0, 0) & (count == 8 ? 7u : 3u);
    c.FaceDirection(kFacings[r]);
}

void PerformTurn(Game_Character& c, int32_t code) {
    static constexpr int32_t kFaced[8] = {2, 4, 6, 8, 1, 3, 7, 9};
    // Codes 8 to 15 face 2, 4, 6, 8, 1, 3, 7 and 9 in order: code 12 faces 1.
    if (code >= 8 && code <= 15) {
        c.FaceDirection(kFaced[code - 8]);
        return;
    }
    switch (code) {
    case 22:
        c.TurnClockwise();
        break;
    case 23:
        c.TurnCounterClockwise();
        break;
    case 24:
        if (StepRandom(0, 0) % 2 == 1) {
            c.TurnCounterClockwise();
        } else {
            c.TurnClockwise();
        }
        break;
    case 25:
        TurnRandomly(c);
        break;
    case 26:
        c.TurnTowardPlayer();
        break;
    case 27:
        c.TurnAwayFromPlayer();
        break;
    default:
        break;
    }
}

void SetPattern(Game_Character& c, int32_t pattern) {
    c.neutralPattern = static_cast<int16_t>(pattern);
    if (gameData().basicSettings.DataFormatVersion() >= kPatternAlsoShownVersion) {
        c.pattern = static_cast<int16_t>(pattern);
    }
}

void PerformSetting(Game_Character& c, const RouteStep& step) {
    VariableStore& store = variablesState().variableStore;
    // Example: a literal of 0x10005 sets the speed, frequency or animation speed to 5.
    const int16_t low16 = static_cast<int16_t>(step.literal & 0xFFFF);
    switch (step.code) {
    case 28:
        // Both variable writes (28 and 55) ask the map to refresh its events.
        SetVariable(store, step.target, step.b);
        mapState().gameMap.EventRefreshRequest = true;
        break;
    case 29:
        c.moveSpeed = low16;
        break;
    case 30:
        c.moveFrequency = low16;
        break;
    case 31:
        c.animationSpeed = low16;
        break;
    case 32:
    case 33:
        c.stepAnimation = step.code == 32 ? 1 : 0;
        break;
    case 34:
    case 35:
        c.walkAnimation = step.code == 34 ? 1 : 0;
        break;
    case 36:
    case 37:
        c.directionFixed = step.code == 36 ? 1 : 0;
        break;
    case 38:
    case 39:
        c.passThrough = step.code == 38 ? 1 : 0;
        break;
    case 40:
    case 41:
        c.drawOnTop = step.code == 40 ? 1 : 0;
        break;
    case 44:
        c.SetCharacterGraphic(
            GetDatabaseText(gameData().SystemDatabase, kGraphicListType, step.a, 0));
        break;
    case 45:
        c.opacity = static_cast<int16_t>(std::clamp(step.a, 0, 255));
        break;
    case 46:
        PlayMapChannelSound(2, step.a, 1, 0, -1);
        break;
    case 47:
        c.routeWait = step.a;
        break;
    case 48:
    case 49:
        c.stepSize = step.code == 48 ? 1 : 2;
        break;
    case 50:
    case 51:
    case 52:
        // 50–52 set patterns 0–2, and 56–57 below set patterns 3–4.
        SetPattern(c, step.code - 50);
        break;
    case 56:
    case 57:
        SetPattern(c, step.code - 53);
        break;
    case 55:
        // The sum is taken unsigned, so it wraps instead of overflowing.
        SetVariable(
            store, step.target,
            static_cast<int32_t>(static_cast<uint32_t>(step.a) + static_cast<uint32_t>(step.b)));
        mapState().gameMap.EventRefreshRequest = true;
        break;
    case 58:
        c.heightOffset = step.a;
        break;
    default:
        // 42, 43 and codes above 58 have no effect.
        break;
    }
}

// Performs a movement; false only for a move toward a target that is reached or missing.
bool PerformMovement(Game_Character& c, const RouteStep& step, bool eventRoute) {
    static constexpr int32_t kStepDirections[8] = {2, 4, 6, 8, 1, 3, 7, 9};
    if (step.code >= 0 && step.code <= 7) {
        const int32_t d = kStepDirections[step.code];
        if (eventRoute) {
            EventStep(c, d, true);
        } else {
            c.Step(d, true);
        }
        return true;
    }
    // eventRoute is true only through RunEventMoveRoute, whose character is a Game_Event, so the
    // cast holds.
    Game_Event* event = eventRoute ? static_cast<Game_Event*>(&c) : nullptr;
    switch (step.code) {
    case 16:
        if (event != nullptr) {
            EventMoveRandom(*event);
        } else {
            c.MoveRandom();
        }
        break;
    case 17:
        if (event != nullptr) {
            EventMoveTowardPlayer(*event);
        } else {
            c.MoveTowardPlayer();
        }
        break;
    case 18:
        c.MoveAwayFromPlayer();
        break;
    case 19:
        if (event != nullptr) {
            EventMoveForward(*event);
        } else if (c.direction >= 1 && c.direction <= 9 && c.direction != 5) {
            c.Step(c.direction, false);
        }
        break;
    case 20:
        c.StepBackward();
        break;
    case 21:
        c.Jump(step.a, step.b);
        break;
    case 53:
        // The result passes through: false makes RunRoute move the index on and end the call.
        return c.MoveTowardTarget(true, step.a, 0);
    case 54:
        return c.MoveTowardTarget(false, step.a, step.b);
    default:
        break;
    }
    return true;
}

// Bit 0 of options[5] loops the route. Otherwise a forced route hands back the saved route and
// index, and the saved list is cleared so the next InstallForcedRoute saves again. A finished
// route that neither loops nor was forced keeps its index at the end, so each later call comes
// back here and resets idleTime again.
void EndRoute(Game_Character& c) {
    const uint8_t flags = c.activeRoute.options[5];
    if ((flags & 1) != 0) {
        c.routeIndex = 0;
        return;
    }
    if (c.forcedRouteActive != 0) {
        c.forcedRouteActive = 0;
        c.activeRoute = c.suspendedRoute;
        c.routeIndex = c.suspendedRouteIndex;
        c.suspendedRoute.commands.clear();
    }
    c.idleTime = 0;
}

void RunRoute(Game_Character& c, bool eventRoute) {
    // With RouteWhileMoving set, non-event routes go on while the character is still moving or
    // jumping.
    const bool whileMoving =
        !eventRoute && runningGame().activeGameState.party.RouteWhileMoving != 0;
    if (!whileMoving && (c.IsJumping() || c.UpdateMovingFlag())) {
        return;
    }
    while (true) {
        const int32_t count = static_cast<int32_t>(c.activeRoute.commands.size());
        const int32_t index = c.routeIndex;
        // An index outside the list, or a pending wait, stops the route for this call.
        if (index < 0 || index > count || c.routeWait > 0) {
            return;
        }
        if (index == count) {
            EndRoute(c);
            return;
        }
        const RouteStep step =
            ReadStep(c, c.activeRoute.commands[static_cast<size_t>(index)], eventRoute);
        if (IsTurn(step.code)) {
            PerformTurn(c, step.code);
            c.routeIndex = static_cast<int16_t>(index + 1);
            return;
        }
        if (!IsMovement(step.code)) {
            PerformSetting(c, step);
            c.routeIndex = static_cast<int16_t>(index + 1);
            continue;
        }
        // A jump begun by this step counts as progress even when no moving flag is raised.
        const bool jumpingBefore = c.IsJumping();
        if (!PerformMovement(c, step, eventRoute)) {
            c.routeIndex = static_cast<int16_t>(index + 1);
            return;
        }
        // Bit 1 of options[5] moves on even past a move that did not happen.
        const bool skip = (c.activeRoute.options[5] & 2) != 0;
        if (skip || c.UpdateMovingFlag()) {
            c.routeIndex = static_cast<int16_t>(index + 1);
        } else if (!jumpingBefore && c.IsJumping()) {
            c.routeIndex = static_cast<int16_t>(index + 1);
        }
        // A blocked move without the skip flag is tried again on the next call.
        return;
    }
}

// Set once the speed report has been made and never reset here, so that report appears at most
// once.
bool speedReportMade = false;

} // namespace

// Reports self operands used on the player or party members, any common-self operand, and, once in
// test play, a speed setting given to a party member while followers are active.
void SetupMoveRoute(Game_Character& c) {
    for (const MoveRouteCommand& command : c.activeRoute.commands) {
        for (const int32_t operand : command.arguments) {
            if (IsThisSelf(operand) && HasNoSelfVariables(c)) {
                ReportError(true,
                            GetCatalogText(u"[動作指定]主人公あるいは仲間に対してはセルフ変数を利"
                                           u"用できません。"),
                            "", FormatEventLocation());
            } else if (IsCommonSelf(operand)) {
                ReportCommonSelfInRoute();
            }
        }
        if (command.code == 29 && c.partyMember != 0 &&
            runningGame().activeGameState.party.FollowersActive != 0 &&
            shellState().shell.TestPlayMode && !speedReportMade) {
            speedReportMade = true;
            ReportError(true,
                        GetCatalogText(u"[動作指定]ﾃｽﾄ専用ｴﾗｰ(初回のみ): "
                                       u"隊列ON時に仲間に対して「移動速度の設定」はできません("
                                       u"主人公の速度が使われます)。"),
                        "", FormatEventLocation());
        }
    }
}

void RunMoveRoute(Game_Character& character) {
    RunRoute(character, false);
}

void RunEventMoveRoute(Game_Event& event) {
    RunRoute(event, true);
}

// A map event first refreshes its page. The running route is saved only while the saved list is
// empty, so a forced route given during another leaves the earlier saved route in place. The new
// route then runs at once, and a second time if RouteWhileMoving is set.
void InstallForcedRoute(Game_Character& c, const MoveRoute& route) {
    if (c.characterId >= 0 && c.isPlayer == 0 && c.partyMember == 0) {
        c.RefreshPage(1);
    }
    if (c.suspendedRoute.commands.empty()) {
        c.suspendedRoute = c.activeRoute;
        c.suspendedRouteIndex = c.routeIndex;
    }
    c.activeRoute = route;
    c.forcedRouteActive = 1;
    c.routeIndex = 0;
    c.directionBeforeTalk = 0;
    c.routeWait = 0;
    SetupMoveRoute(c);
    RunMoveRoute(c);
    if (runningGame().activeGameState.party.RouteWhileMoving != 0) {
        RunMoveRoute(c);
    }
}
