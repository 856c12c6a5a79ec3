zv_test(zalvort_rates_test SOURCES rate_methods_test.cpp content_identifiers_test.cpp
        DEPS zalvort_prices)
