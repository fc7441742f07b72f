#pragma once
// The rideable vehicles by name. The numbering is its own and differs from the catalogue index from
// TrashBoxLarge on: never index the cost or video tables with it (CostsManager looks vehicles up by name).
enum class AllVehicles {
    WheelChair = 0,
    DustBin = 1,
    BathTub = 2,
    DashingCar = 3,
    GoKarting = 4,
    GrillBody = 5,
    JCB = 6,
    KidKart = 7,
    MarketTrolly = 8,
    MonsterSkateBoard = 9,
    OfficeChair = 10,
    RodeBody = 11,
    RoundChair = 12,
    ShopTrolly = 13,
    SkateBoard = 14,
    Stretcher = 15,
    Sofa = 16,
    Toilet = 17,
    TrashBoxLarge = 18,
    TrashCart = 19,
    WoodenBody = 20,
    Train = 21,
};
